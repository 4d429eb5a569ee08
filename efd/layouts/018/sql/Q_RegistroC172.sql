-- Register C172, the ISSQN of an output line of a model-01 note, all zeros (the goods lines of this
-- system carry no ISSQN).
SELECT 'C172' REG, '0' VL_BC_ISSQN, '0' ALIQ_ISSQN, '0' VL_ISSQN
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
 WHERE vs.ID_ITEM_NOTA = :id_item_nota
