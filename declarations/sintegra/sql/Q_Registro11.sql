-- Record 11: the declaring company's address; its telephone is shaped by the writer.
SELECT e.CODIGO_EMPRESA,
       NVL(e.ENDERECO, '') || ' ' || NVL(e.NUMERO, '') CAMPO02,
       NVL(e.IDENTIFICACAO_EMPRESA, 'S/N') CAMPO04,
       e.BAIRRO CAMPO05,
       REPLACE(e.CEP, '-', '') CAMPO06,
       NVL(e.DIRETOR, 'X') CAMPO07,
       e.FONE
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = (/*@include empresa_declarante*/)
