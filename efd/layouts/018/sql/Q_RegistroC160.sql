-- Register C160, the carrier of an output note of model 01 or 04 that is not cancelled. COD_PART
-- and CODIGO_PARTICIPANTE are the note's carrier; none when the note has no carrier or when the
-- company is a carrier itself (RAMO_ATIVIDADE "TRAN") and carries its own goods (the carrier's
-- document digits are the company's CNPJ). VEIC_ID the plate without blanks or dashes (7),
-- QTD_VOL the volumes rounded, the gross and net weights truncated, UF_ID the plate's state.
SELECT 'C160' REG,
       TO_CHAR(p.CODIGO_PARTICIPANTE) COD_PART,
       p.VEIC_ID,
       TO_CHAR(ROUND(NVL(p.QUANTIDADE_VOLUMES, 0))) QTD_VOL,
       REPLACE(TO_CHAR(TRUNC(NVL(p.PESO_BRUTO, 0), 2), 'FM9999999999999990.00'), '.', ',') PESO_BRT,
       REPLACE(TO_CHAR(TRUNC(NVL(p.PESO_LIQUIDO, 0), 2), 'FM9999999999999990.00'), '.', ',') PESO_LIQ,
       p.UF_ID,
       p.CODIGO_PARTICIPANTE
  FROM (SELECT CASE WHEN TRIM(emp.RAMO_ATIVIDADE) = 'TRAN'
                         AND KELVO.SO_NUMERO(t.CPF_CNPJ) = KELVO.SO_NUMERO(emp.CGC) THEN NULL
                    WHEN t.ID_ENTIDADE > 0 THEN t.ID_ENTIDADE END CODIGO_PARTICIPANTE,
               SUBSTR(REPLACE(KELVO.RETIRA_ESPACOS(n.PLACA_VEICULO), '-', ''), 1, 7) VEIC_ID,
               n.QUANTIDADE_VOLUMES, n.PESO_BRUTO, n.PESO_LIQUIDO,
               TRIM(n.UF_PLACA) UF_ID
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA
          LEFT JOIN KELVO_VEN.ENTIDADE t ON t.ID_ENTIDADE = n.ID_ENTIDADE_TRANSPORTADOR
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND n.TIPO_DOCUMENTO = 1
           AND n.MODELO IN ('01', '04')
           AND NVL(n.SITUACAO, 'A') <> 'C') p
