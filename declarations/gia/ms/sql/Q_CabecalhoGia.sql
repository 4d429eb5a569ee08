-- The identification prefix of every line and record 00 from the form's values: the company's
-- registration without "." and "-"; the declaration type and the delivery form by their first
-- character; the rectification's values only for a rectifying declaration (type "3"), "0" in its
-- type fields and blanks in its years and months otherwise.
SELECT TRIM(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', '')) CONTRIB_INSCESTAD,
       SUBSTR(:TipoGia_Codigo, 1, 1) TIPOGIA_CODIGO,
       SUBSTR(:TipoEntrega, 1, 1) TIPOENTREGA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN SUBSTR(:Gia_TipoGiaSubstituta, 1, 1) ELSE '0' END GIA_TIPOGIASUBSTITUTA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN :Gia_AnoSubstituida END GIA_ANOSUBSTITUIDA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN :Gia_MesISubstituida END GIA_MESISUBSTITUIDA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN :Gia_MesFSubstituida END GIA_MESFSUBSTITUIDA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN SUBSTR(:Gia_TipoGiaSubstituida, 1, 1) ELSE '0' END GIA_TIPOGIASUBSTITUIDA,
       SUBSTR(:Gia_FormaEntrSubstituida, 1, 1) GIA_FORMAENTRSUBSTITUIDA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN :Gia_AnoMudanca END GIA_ANOMUDANCA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN :Gia_MesMudanca END GIA_MESMUDANCA,
       CASE WHEN SUBSTR(:tipo, 1, 1) = '3' THEN SUBSTR(:Justif_Codigo, 1, 1) ELSE '0' END JUSTIF_CODIGO
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
