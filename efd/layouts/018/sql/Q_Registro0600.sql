-- Register 0600, the cost centres (KELVO_GER.OBJETO_CUSTO) of the assets register 0300 lists
-- (fragment bens_0300), every one its 0305 lines name, inactive ones too (so that each code 0305
-- names is declared): DT_ALT the cost centre's creation date, else the period end; code and name
-- cut to 60. Ordered by code.
SELECT '0600' REG,
       TO_CHAR(NVL(o.DATA_CRIACAO, :data_final), 'DDMMYYYY') DT_ALT,
       TO_CHAR(o.CODIGO_OBJETO_CUSTO) COD_CCUS,
       SUBSTR(TRIM(o.DESCRICAO), 1, 60) CCUS
  FROM KELVO_GER.OBJETO_CUSTO o
 WHERE o.CODIGO_OBJETO_CUSTO IN (SELECT b.CODIGO_OBJETO_CUSTO
                                   FROM KELVO_FIS.BEM b
                                  WHERE b.ID_BEM IN (SELECT l.ID_BEM FROM (/*@include bens_0300*/) l))
 ORDER BY o.CODIGO_OBJETO_CUSTO
