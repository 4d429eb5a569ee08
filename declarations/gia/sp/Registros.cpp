/*
 * Describes each line of the São Paulo GIA as a fixed-width record: a title, a total length and
 * fields given by name, first column (counted from 1) and width. monta builds a whole set of
 * layouts, and the sets of the two writers differ only in the width of the invoice number in CR18.
 * registros keeps one set of each kind and hands out references to them. The fields follow one
 * another without gaps, so a changed width moves every later start in the record and its total
 * length.
 */
#include "declarations/gia/sp/Registros.h"

#include "declarations/common/Campos.h"

namespace declaracoes::gia::sp {

namespace {

using namespace declaracoes::campos;
using textfile::Field;
using textfile::RecordLayout;

// CR25, CR26 and CR27 differ only in the title and in the constant that `tipo` puts in the first
// two columns. escreveGiaSp fills all three through the columns of CR25, so they must keep the
// same fields.
RecordLayout ressarcimento(const char* tipo)
{
    // The widths add up to the length: 2 + 12 + 6 + 15 = 35. The invoice number has six digits
    // here for both writers.
    return RecordLayout(std::string("Nova GIA, registro CR") + tipo, 35, {
        Field::constant("TIPO_TABELA", 1, 2, tipo),
        digitos("IE", 3, 12),
        digitos("NOTA_FISCAL", 15, 6),
        valor15("VALOR", 21),
    });
}

Registros monta(bool antigo)
{
    // In CR18 each field after the invoice number starts at an offset of nf. With 9 digits they
    // start at 12, 20, 35 and 49 and the record ends at 53; with 6 they start at 9, 17, 32 and 46
    // and it ends at 50.
    const int nf = antigo ? 6 : 9;
    // The layouts are given by position, so their order must be that of the members of Registros.
    // Q05 in CR01 is fixed at "0001", which fits only while a single CR05 is written. The fields
    // made by quantidade4 are four columns wide, so a count above 9999 has no room.
    return Registros{
        RecordLayout("Nova GIA, registro CR01", 30, {
            Field::constant("CR_REGISTRO_MESTRE", 1, 2, "01"),
            Field::constant("TIPODOCTO", 3, 2, "01"),
            Field::date("DATAGERACAO", 5, "YYYYMMDD"),
            Field::date("HORAGERACAO", 13, "HHMISS"),
            digitos("VERSAOFRONTEND", 19, 4),
            digitos("VERSAOPREF", 23, 4),
            Field::constant("Q05", 27, 4, "0001"),
        }),
        RecordLayout("Nova GIA, registro CR05", 165, {
            Field::constant("CR_CABECALHO", 1, 2, "05"),
            digitos("IE", 3, 12),
            digitos("CGC", 15, 14),
            zeros("CNAE", 29, 7),
            Field::constant("REGTRIB", 36, 2, "01"),
            Field::date("REFGIA", 38, "YYYYMM"),
            zeros("REFINICIAL", 44, 6),
            Field::constant("TIPO", 50, 2, "01"),
            Field::constant("MOVIMENTO", 52, 1, "1"),
            Field::constant("TRANSMITIDA", 53, 1, "0"),
            valor15("SALDOCREDPERIODOANT", 54),
            zeros("SALDOCREDPERIODOANTST", 69, 15),
            digitos("ORIGEMSOFTWARE", 84, 14),
            Field::constant("ORIGEMPREDIG", 98, 1, "0"),
            zeros("ICMSFIXPER", 99, 15),
            zeros("CHAVEINTERNA", 114, 32),
            zeros("Q07", 146, 4),
            quantidade4("Q10", 150),
            quantidade4("Q20", 154),
            quantidade4("Q30", 158),
            quantidade4("Q31", 162),
        }),
        RecordLayout("Nova GIA, registro CR10", 147, {
            Field::constant("CR_CFOP", 1, 2, "10"),
            digitos("CODIGO_NATUREZA_OPERACAO", 3, 6),
            valor15("VALOR_CONTABIL", 9),
            valor15("BASE_CALCULO", 24),
            valor15("IMPOSTO", 39),
            valor15("ISENTA", 54),
            valor15("OUTRAS", 69),
            zeros("IMPOSTO_RETIDO_ST", 84, 15),
            valor15("IMP_RET_SUBSTITUTO_ST", 99),
            valor15("IMP_RET_SUBSTITUIDO", 114),
            valor15("OUTROS_IMPOSTOS", 129),
            quantidade4("Q14", 144),
        }),
        RecordLayout("Nova GIA, registro CR14", 144, {
            Field::constant("CR_DETALHES_INTERESTADUAIS", 1, 2, "14"),
            digitos("UF", 3, 2),
            valor15("VALOR_CONTABIL_1", 5),
            valor15("BASE_CALCULO_1", 20),
            zeros("VALOR_CONTABIL_2", 35, 15),
            zeros("BASE_CALCULO_2", 50, 15),
            valor15("IMPOSTOS", 65),
            valor15("OUTRAS", 80),
            valor15("ICMS_COBRADO_ST", 95),
            zeros("PETROLEO_ENERGIA", 110, 15),
            valor15("OUTROS_PRODUTOS", 125),
            digitos("BENEF", 140, 1),
            quantidade4("Q18", 141),
        }),
        RecordLayout("Nova GIA, registro CR18", 44 + nf, {
            Field::constant("CR_ZFM_ALC", 1, 2, "18"),
            digitos("NF", 3, nf),
            Field::date("DATA", 3 + nf, "YYYYMMDD"),
            valor15("VALOR", 11 + nf),
            digitos("CNPJ_DEST", 26 + nf, 14),
            digitos("MUNICIPIO_DEST", 40 + nf, 5),
        }),
        RecordLayout("Nova GIA, registro CR20", 439, {
            Field::constant("CR_OCORRENCIAS", 1, 2, "20"),
            digitos("CODIGO_SUBITEM", 3, 5),
            valor15("VALOR", 8),
            digitos("PROPRIA_OU_ST", 23, 1),
            textoCortado("FLEGAL", 24, 100),
            textoCortado("OCORRENCIA", 124, 300),
            quantidade4("Q25", 424),
            quantidade4("Q26", 428),
            quantidade4("Q27", 432),
            quantidade4("Q28", 436),
        }),
        ressarcimento("25"),
        ressarcimento("26"),
        ressarcimento("27"),
        RecordLayout("Nova GIA, registro CR28", 29, {
            Field::constant("TIPO_TABELA", 1, 2, "28"),
            digitos("CODIGO_AUTORIZACAO", 3, 12),
            valor15("VALOR", 15),
        }),
        RecordLayout("Nova GIA, registro CR30", 24, {
            Field::constant("CR_DIPAM_B", 1, 2, "30"),
            digitos("COD_DIP", 3, 2),
            digitos("MUNICIPIO", 5, 5),
            valor15("VALOR", 10),
        }),
        RecordLayout("Nova GIA, registro CR31", 17, {
            Field::constant("CR", 1, 2, "31"),
            digitos("RE", 3, 15),
        }),
    };
}

} // namespace

std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    // The pointers lead into this object and are good only while it lives. A layout added to monta
    // has to be added to this list by hand.
    return {&cr01, &cr05, &cr10, &cr14, &cr18, &cr20, &cr25, &cr26, &cr27, &cr28, &cr30, &cr31};
}

const Registros& registros(bool antigo)
{
    // The first call builds both sets, whichever is asked for. They last until the program ends,
    // so a caller may hold the reference, or pointers to its layouts, for a whole run.
    static const Registros atual = monta(false);
    static const Registros antiga = monta(true);
    return antigo ? antiga : atual;
}

} // namespace declaracoes::gia::sp
