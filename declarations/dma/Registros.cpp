/*
 * Builds the fixed-width layouts of the DMA's fourteen record types and hands them out as one
 * shared, read-only set. Each field is placed by its start position, counted from 1, and its
 * width, so a record's fields must follow one another without gap up to the declared length. The
 * records from 01 to 22 go through registro(), which puts the same 16-character opening before
 * their own fields; 00 and 99 open with the type alone and are laid out directly. The set is built
 * by monta() on the first call of registros() and kept from then on.
 */
#include "declarations/dma/Registros.h"

#include "declarations/common/Campos.h"

#include <string>
#include <utility>

namespace declaracoes::dma {

namespace {

using namespace declaracoes::campos;
using textfile::Field;
using textfile::RecordLayout;

// The fields that open every record after the header: type, year, month and the establishment's
// registration of 8 digits.
std::vector<Field> abertura(const char* tipo, std::vector<Field> resto)
{
    // The opening takes 2 + 4 + 2 + 8 = 16 characters, which is why the fields passed in `resto`
    // start at position 17. A change of width here would shift every record built through
    // registro().
    std::vector<Field> campos = {
        Field::constant("TIPO_REGISTRO", 1, 2, tipo),
        digitos("ANO_REFERENCIA", 3, 4),
        digitos("MES_REFERENCIA", 7, 2),
        digitos("INSCRICAO_ESTADUAL", 9, 8),
    };
    // The caller's fields go after the opening, in the order given; `resto` is held by value, so
    // its elements can be moved out.
    for (Field& f : resto)
        campos.push_back(std::move(f));
    return campos;
}

// `comprimento` is the length of the whole record, the 16 characters of the opening included. The
// type is used twice: in the layout's name and as the constant in positions 1 and 2.
RecordLayout registro(const char* tipo, int comprimento, std::vector<Field> resto)
{
    return RecordLayout(std::string("DMA, registro ") + tipo, comprimento, abertura(tipo, std::move(resto)));
}

// Records 10 and 11: the detail of entries ("E") or exits ("S") by detail number and kind.
RecordLayout detalhamento(const char* tipo, const char* status)
{
    // After the opening, 1 + 1 + 2 characters and four amounts of 12 make 52, and 16 + 52 = 68.
    // The two records must keep the same fields; they differ in the type and in the status
    // constant.
    return registro(tipo, 68, {
        Field::constant("STATUS", 17, 1, status),
        digitos("NUMERO_DETALHAMENTO", 18, 1),
        digitos("TIPO_DETALHAMENTO", 19, 2),
        valor("VALOR_CONTABIL", 21, 12),
        valor("BASE_CALCULO", 33, 12),
        valor("ISENTA", 45, 12),
        valor("OUTRA", 57, 12),
    });
}

// To check a record after a change, take the start of its last field, add its width and subtract
// 1: in record 01 that is 93 + 1 - 1 = 93, in record 13 it is 89 + 12 - 1 = 100. Widening a field
// means moving the start of each one after it and raising the record's length.
Registros monta()
{
    // The initializers are matched to the members of Registros by position, so they must stand in
    // the order the struct declares them. Two records swapped here would still compile and be
    // written under each other's name.
    return Registros{
        RecordLayout("DMA, registro 00", 58, {
            Field::constant("TIPO_REGISTRO", 1, 2, "00"),
            Field::constant("ID_ARQUIVO", 3, 5, "DMA  "),
            Field::constant("INF_PADRAO", 8, 1, "O"),
            digitos("CPF_RESPONSAVEL", 9, 11),
            textoCortado("NOME_RESPONSAVEL", 20, 35),
            Field::constant("ANO_LAYOUT", 55, 4, "2000"),
        }),
        registro("01", 93, {
            Field::constant("RETIFICACAO", 17, 1, "N"),
            Field::constant("BAIXA_EMPRESA", 18, 1, "N"),
            Field::constant("INSC_UNICA", 19, 1, "N"),
            Field::constant("MUDANCA_CONDICAO", 20, 1, "N"),
            Field::date("DATA_ENCERRACAO_BALANCO", 21, "DDMMYYYY"),
            textoCortado("RAZAO_SOCIAL", 29, 50),
            digitos("CODIGO_MUNICIPIO", 79, 5),
            digitos("CNAE", 84, 7),
            digitos("CODIGO_INSPETORIA", 91, 2),
            Field::constant("CONSOLADACAO_PERIODO", 93, 1, "N"),
        }),
        registro("08", 78, {
            textoCortado("UF", 17, 2),
            valor("VALOR_CONTABIL", 19, 12),
            valor("BASE_ICMS", 31, 12),
            valor("OUTRA", 43, 12),
            zeros("ICMS_ST_PRODUTOS_ESPECIFICOS", 55, 12),
            valor("ICMS_ST_OUTROS_PRODUTOS", 67, 12),
        }),
        registro("09", 90, {
            textoCortado("UF", 17, 2),
            valor("VALOR_CONTABIL_NAO_CONTR", 19, 12),
            valor("VALOR_CONTABIL_CONTR", 31, 12),
            valor("BASE_CALCULO_NAO_CONTRIBUINTE", 43, 12),
            valor("BASE_CALCULO_CONTRIBUINTE", 55, 12),
            valor("OUTRA", 67, 12),
            valor("ICMS_ST", 79, 12),
        }),
        detalhamento("10", "E"),
        detalhamento("11", "S"),
        registro("13", 100, {
            Field::text("STATUS", 17, 1),
            valor("COMPRA_ATIVO_IMOBILIZADO", 18, 12),
            valor("AQUISICAO_MATERIAL_USO", 30, 12),
            zeros("TRANSF_ATIVO_IMOBILIZADO", 42, 12),
            zeros("TRANSF_MAT_USO_CONSUMO", 54, 12),
            zeros("ENTRADA_RETORNO", 66, 12),
            valor("OUTRAS", 78, 11),
            valor("TOTAL", 89, 12),
        }),
        registro("14", 100, {
            valor("TRIBUTADO_SAIDA", 17, 12),
            valor("OUTRAS_SAIDA", 29, 12),
            valor("ESTORNO_CREDITO", 41, 12),
            valor("TRIBUTADO_ENTRADA", 53, 12),
            valor("OUTRAS_ENTRADA", 65, 12),
            valor("ESTORNO_DEBITO", 77, 12),
            valor("SALDO_CREDOR_ANTERIOR", 89, 12),
        }),
        registro("15", 100, {
            valor("CC_DEDUCOES", 17, 12),
            valor("CC_IMPOSTO_RECOLHER", 29, 12),
            valor("IMPOSTO_DEBITADO", 41, 12),
            valor("IMPOSTO_CREDITADO", 53, 12),
            valor("SALDO_DEVEDOR", 65, 12),
            valor("SALDO_CREDOR", 77, 12),
            zeros("DIFERENCA_ALIQUOTA", 89, 12),
        }),
        registro("16", 88, {
            valor("ICMS_ST_ANTECIPACAO", 17, 12),
            valor("ICMS_ST_RETENCAO", 29, 12),
            zeros("ICMS_IMPORT_IND", 41, 12),
            zeros("ICMS_IMPORT_IMOB", 53, 12),
            zeros("VALOR_INDEFERIMENTO", 65, 12),
            zeros("IMPOSTO_RECOLHIDO", 77, 12),
        }),
        registro("17", 100, {
            zeros("NUMERO_EMPREGADOS", 17, 6),
            zeros("KWH_CONSUMIDOS", 23, 7),
            zeros("VALOR_RECOLHIDO_COFINS", 30, 11),
            zeros("VALOR_ICMS_ATIVO_7", 41, 12),
            zeros("VALOR_ICMS_ATIVO_12", 53, 12),
            zeros("VALOR_ICMS_ATIVO_17", 65, 12),
            zeros("VALOR_ICMS_USO_7", 77, 12),
            zeros("VALOR_ICMS_USO_12", 89, 12),
        }),
        registro("21", 95, {
            textoCortado("CRC_CONTABILISTA", 17, 7),
            textoCortado("UF_CONTABILISTA", 24, 2),
            textoCortado("NOME_CONTABILISTA", 26, 35),
            Field::constant("TIPO_LOGRADOURO_CONTABILISTA", 61, 3, "   "),
            textoCortado("ENDERECO_CONTABILISTA", 64, 30),
            textoCortado("UF_ENDERECO", 94, 2),
        }),
        registro("22", 100, {
            textoCortado("BAIRRO_LOGRADOURO", 17, 16),
            textoCortado("NUMERO_LOGRADOURO", 33, 9),
            // The phone's and the postcode's digits, never cut: a longer value is refused.
            Field::text("TELEFONE_CONTABILISTA", 42, 16).optional(),
            Field::text("CEP_CONTABILISTA", 58, 8).optional(),
            textoCortado("ENDERECO_CONTABILISTA", 66, 5),
            textoCortado("MUNICIPIO_CONTABILISTA", 71, 30),
        }),
        RecordLayout("DMA, registro 99", 7, {
            Field::constant("TIPO_REGISTRO", 1, 2, "99"),
            digitos("QUANTIDADE_DMA", 3, 5),
        }),
    };
}

} // namespace

std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    // The pointers lead into this object and are good as long as it lives; for the set returned by
    // registros() that is until the program ends. A record added to the struct must be added here
    // too, at its place in the file.
    return {&r00, &r01, &r08, &r09, &r10, &r11, &r13, &r14, &r15, &r16, &r17, &r21, &r22, &r99};
}

const Registros& registros()
{
    // The local static is initialized once, even when several threads make the first call
    // together, so references and pointers to the layouts stay the same between calls.
    static const Registros r = monta();
    return r;
}

} // namespace declaracoes::dma
