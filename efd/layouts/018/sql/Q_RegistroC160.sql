-- Register C160, the carrier of an output note of model 01 or 04 that is not cancelled. COD_PART
-- and CODIGO_PARTICIPANTE are the note's carrier; none when the note has no carrier or when the
-- company is a carrier itself (RAMO_ATIVIDADE "TRAN") and carries its own goods (the carrier's
-- document digits are the company's CNPJ).
SELECT 'C160' REG,
       TO_CHAR(p.CODIGO_PARTICIPANTE) COD_PART,
       p.CODIGO_PARTICIPANTE
  FROM (SELECT CASE WHEN TRIM(emp.RAMO_ATIVIDADE) = 'TRAN'
                         AND KELVO.SO_NUMERO(t.CPF_CNPJ) = KELVO.SO_NUMERO(emp.CGC) THEN NULL
                    WHEN t.ID_ENTIDADE > 0 THEN t.ID_ENTIDADE END CODIGO_PARTICIPANTE
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA
          LEFT JOIN KELVO_VEN.ENTIDADE t ON t.ID_ENTIDADE = n.ID_ENTIDADE_TRANSPORTADOR
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND n.TIPO_DOCUMENTO = 1
           AND n.MODELO IN ('01', '04')
           AND NVL(n.SITUACAO, 'A') <> 'C') p
