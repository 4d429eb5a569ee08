/*
 * Describes the DIME's records as data, giving each field a first column, counted from 1, and a
 * width. registro() puts the common head on every layout, linhaDeItem() and porCfop() cover the
 * shapes that several records share, and monta() puts the whole set together. registros() builds
 * that set once and returns the same object to every caller.
 */
#include "declarations/dime/Registros.h"

#include "declarations/common/Campos.h"

#include <string>
#include <utility>

namespace declaracoes::dime {

namespace {

using namespace declaracoes::campos;
using textfile::Field;
using textfile::RecordLayout;

// A record of type `tipo` in `quadro` ("  " for the records outside a quadro), then its fields.
RecordLayout registro(const char* tipo, const char* quadro, int comprimento, std::vector<Field> resto)
{
    // The head takes columns 1 to 4, two each for type and quadro, so the fields in `resto` start
    // at column 5.
    std::vector<Field> campos = {Field::constant("TIPO_REGISTRO", 1, 2, tipo), Field::constant("QUADRO", 3, 2, quadro)};
    for (Field& f : resto)
        campos.push_back(std::move(f));
    return RecordLayout(std::string("DIME, registro ") + tipo, comprimento, std::move(campos));
}

// The item line of a quadro of items: the item's code and its amount.
RecordLayout linhaDeItem(const char* tipo, const char* quadro)
{
    // The item takes columns 5 to 7 and the amount 8 to 24, which gives the length of 24.
    return registro(tipo, quadro, 24, {digitos("ITEM", 5, 3), valor("VALOR", 8, 17)});
}

// Records 22 and 23: the entries or exits of one CFOP.
RecordLayout porCfop(const char* tipo, const char* quadro, const char* imposto)
{
    // Five amounts of 17 columns follow the CFOP, the first at 10 and the last at 78, so the
    // record ends at 78 + 17 - 1 = 94. Besides type and quadro, only the name of the tax field
    // differs between the two records.
    return registro(tipo, quadro, 94, {
        digitos("CFOP", 5, 5),
        valor("VALOR_CONTABIL", 10, 17),
        valor("BASE_CALCULO", 27, 17),
        valor(imposto, 44, 17),
        valor("ISENTAS", 61, 17),
        valor("OUTRAS", 78, 17),
    });
}

Registros monta()
{
    // Every member has the same type, so a layout out of the order declared in Registros would
    // compile and land in the wrong member. Within a record each field starts right after the one
    // before it: in record 33 DATA takes 10 to 17 and VALOR starts at 18. Changing a width means
    // moving the fields after it and the record length. The option fields of record 21 carry the
    // names used in opcoesDime().
    return Registros{
        registro("20", "  ", 65, {digitos("CPF", 5, 11), textoCortado("NOME", 16, 50)}),
        registro("21", "00", 85, {
            digitos("INSCRICAO_ESTADUAL", 5, 9),
            textoCortado("RAZAO_SOCIAL", 14, 50),
            Field::date("PERIODO", 64, "MMYYYY"),
            digitos("TIPO_DECLARACAO", 70, 1),
            digitos("REGIME_APURACAO", 71, 1),
            digitos("PORTE_EMPRESA", 72, 1),
            digitos("APURACAO_CONSOLIDADA", 73, 1),
            digitos("APURACAO_CENTRALIZADA", 74, 1),
            digitos("TRANSFERENCIA_CREDITO", 75, 1),
            digitos("CREDITOS_PRESUMIDOS", 76, 1),
            digitos("CREDITOS_INCENTIVOS_FISCAIS", 77, 1),
            digitos("MOVIMENTO", 78, 1),
            digitos("SUBSTITUTO_TRIBUTARIO", 79, 1),
            digitos("ESCRITA_CONTABIL", 80, 1),
            digitos("QUANTIDADE_TRABALHADORES", 81, 5),
        }),
        porCfop("22", "01", "IMPOSTO_CREDITADO"),
        porCfop("23", "02", "IMPOSTO_DEBITADO"),
        linhaDeItem("24", "03"),
        linhaDeItem("25", "04"),
        linhaDeItem("26", "05"),
        linhaDeItem("30", "09"),
        linhaDeItem("32", "11"),
        registro("33", "12", 54, {
            digitos("ORIGEM", 5, 1),
            digitos("CODIGO_RECEITA", 6, 4),
            Field::date("DATA", 10, "DDMMYYYY"),
            valor("VALOR", 18, 17),
            digitos("CLASSE", 35, 5),
            digitos("ACORDO", 40, 15),
        }),
        registro("46", "46", 41, {
            digitos("SEQUENCIA", 5, 3),
            digitos("IDENT_COD_REG", 8, 15),
            valor("VALOR", 23, 17),
            digitos("ORIGEM", 40, 2),
        }),
        registro("47", "47", 26, {digitos("COD_MUNICIPIO", 5, 5), valor("VALOR_COMPRA", 10, 17)}),
        registro("49", "49", 91, {
            textoCortado("UF", 5, 2),
            valor("VALOR_CONTABIL", 7, 17),
            valor("BASE_CALCULO", 24, 17),
            valor("OUTRAS", 41, 17),
            valor("ICMS_ST_ENERGIA_PETROLEO", 58, 17),
            valor("ICMS_ST_OUTROS_PRODUTOS", 75, 17),
        }),
        registro("50", "50", 108, {
            textoCortado("UF", 5, 2),
            valor("VALOR_CONTABIL_NAO_CONTRIBUINTE", 7, 17),
            valor("VALOR_CONTABIL_CONTRIBUINTE", 24, 17),
            valor("BASE_CALCULO_NAO_CONTRIBUINTE", 41, 17),
            valor("BASE_CALCULO_CONTRIBUINTE", 58, 17),
            valor("OUTRAS", 75, 17),
            valor("ICMS_ST", 92, 17),
        }),
        linhaDeItem("51", "51"),
        linhaDeItem("80", "80"),
        linhaDeItem("81", "81"),
        linhaDeItem("82", "82"),
        linhaDeItem("83", "83"),
        linhaDeItem("84", "84"),
        registro("98", "  ", 9, {digitos("QUANTIDADE_REGISTROS", 5, 5)}),
        registro("99", "  ", 14, {digitos("QUANTIDADE_LINHAS", 5, 5), Field::constant("QUANTIDADE_DECLARACOES", 10, 5, "00001")}),
    };
}

} // namespace

std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    // Written by hand, so a new record has to be added here as well. The pointers refer to members
    // of this object and last only as long as it does.
    return {&r20, &r21, &r22, &r23, &r24, &r25, &r26, &r30, &r32, &r33, &r46, &r47, &r49, &r50, &r51,
            &r80, &r81, &r82, &r83, &r84, &r98, &r99};
}

const Registros& registros()
{
    // Initialised on the first call, and only once even when several threads ask together.
    static const Registros r = monta();
    return r;
}

} // namespace declaracoes::dime
