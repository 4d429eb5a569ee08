-- What block D of the EFD file reads beyond the note views and what block E's E116 asks of the
-- company: on the note, the freight's origin and destination municipalities (IBGE codes) of a
-- transport document bought; on the freight record of a transport note (KELVO_PEC.FRETE_CTRC), the
-- vehicle's plate and its state, who pays the freight (QUEMPAGA, 0 the sender), the SEC/CAT,
-- expenses, toll and other values and the sender and recipient entities; on the material, the
-- goods classification of a communication document's lines (register D510); on the company,
-- whether E116 carries the rate differential of its entries (GERA_REGISTRO_E116_DIFAL 1).
-- @version 25
ALTER TABLE KELVO_NFE.NOTA_FISCAL ADD (MUNICIPIO_ORIGEM_FRETE NUMBER(7));
ALTER TABLE KELVO_NFE.NOTA_FISCAL ADD (MUNICIPIO_DESTINO_FRETE NUMBER(7));

ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (PLACA VARCHAR2(8));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (UF_PLACA VARCHAR2(2));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (QUEMPAGA VARCHAR2(1));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (VALOR_SEC_CAT NUMBER(15,2));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (VALOR_DESPESAS NUMBER(15,2));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (VALOR_PEDAGIO NUMBER(15,2));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (VALOR_OUTROS NUMBER(15,2));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (ID_ENTIDADE_REMETENTE NUMBER(12));
ALTER TABLE KELVO_PEC.FRETE_CTRC ADD (ID_ENTIDADE_DESTINATARIO NUMBER(12));

ALTER TABLE KELVO_MAT.MATERIAL ADD (ID_CLASSIFICACAO_ITEM_NFE NUMBER(6));

ALTER TABLE KELVO_FIS.EMPRESA ADD (GERA_REGISTRO_E116_DIFAL NUMBER(1));
