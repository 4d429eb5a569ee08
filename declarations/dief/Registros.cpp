/*
 * Builds the fixed-width layouts of the eleven subtypes of record 88 once and hands them out by
 * reference. Small helpers place the fields: one puts the common prefix in front, one lays equal
 * amounts side by side, and one joins field lists where a record mixes amounts with other kinds.
 * Only names, positions, widths and field kinds are settled here; apart from the constants and
 * zeros, the values come from whoever writes with a layout. Start positions, widths and the
 * declared length of a record depend on each other, so a change to one field has to be carried
 * through all that follow it.
 */
#include "declarations/dief/Registros.h"

#include "declarations/common/Campos.h"

#include <string>
#include <utility>

namespace declaracoes::dief {

namespace {

using namespace declaracoes::campos;
using textfile::Align;
using textfile::Field;
using textfile::RecordLayout;

// Serves both as the width of an amount and as the step from one amount to the next. Changing it
// shifts the runs built by `valores` and `anoAnterior`, while the lengths written as plain numbers
// in `monta` stay as they are.
constexpr int kValor = 14;

// "88" and the subtype, then the record's own fields.
RecordLayout registro(const char* subtipo, int comprimento, std::vector<Field> resto)
{
    // The prefix fills positions 1 to 4, which is why the first field passed in `resto` has to
    // start at position 5.
    std::vector<Field> campos = {
        Field::constant("TIPO_REGISTRO", 1, 2, "88"),
        Field::constant("SUBTIPO_REGISTRO", 3, 2, subtipo),
    };
    for (Field& f : resto)
        campos.push_back(std::move(f));
    return RecordLayout(std::string("DIEF, registro ") + subtipo, comprimento, std::move(campos));
}

// Amounts of 14 positions one after the other from `inicio`, the names in order; a name that
// begins with "ZERO_" is the fixed field of 14 zeros.
std::vector<Field> valores(int inicio, std::initializer_list<const char*> nomes)
{
    // `inicio` is a copy that serves as the running position. In record 11 it starts at 9, so the
    // five amounts begin at 9, 23, 37, 51 and 65, and the last one ends at 78, the length of the
    // record.
    std::vector<Field> campos;
    for (const char* nome : nomes) {
        const std::string n(nome);
        // Searching backwards from position 0 can match only at the start of the name. A zero
        // field still takes its 14 positions, so dropping a "ZERO_" name would pull the later
        // amounts to the left.
        campos.push_back(n.rfind("ZERO_", 0) == 0 ? zeros(n, inicio, kValor) : valor(n, inicio, kValor));
        inicio += kValor;
    }
    return campos;
}

// A text of the writer's own shaping (phones, the accountant's document, the municipality's code):
// never cut, filled with blanks on the side the field says, all blanks without a value.
Field texto(std::string nome, int inicio, int largura, Align lado = Align::Left)
{
    return Field::text(std::move(nome), inicio, largura).align(lado).optional();
}

// Records 13 to 15: the code values and their sum.
RecordLayout anoAnterior(const char* subtipo, const char* prefixo, int codigos)
{
    // The code fields are numbered from 1, giving DESPESA_1 to DESPESA_10 in record 13 and
    // ESTOQUE_1 to ESTOQUE_3 in records 14 and 15.
    std::vector<Field> campos;
    int inicio = 5;
    for (int i = 1; i <= codigos; ++i) {
        campos.push_back(valor(prefixo + std::to_string(i), inicio, kValor));
        inicio += kValor;
    }
    campos.push_back(valor("TOTAL", inicio, kValor));
    // The prefix plus one amount per code and one for the sum: 4 + 11 * 14 = 158 for ten codes, 4
    // + 4 * 14 = 60 for three.
    return registro(subtipo, 4 + (codigos + 1) * kValor, std::move(campos));
}

// Appends the lists from left to right, so they must be passed in position order. Their fields are
// moved out, which suits the temporaries passed here. A bare brace list cannot be deduced as `T`,
// hence the spelled-out vector for the last field of record 23.
template <class... T>
std::vector<Field> junta(std::vector<Field> a, T&&... resto)
{
    (a.insert(a.end(), std::make_move_iterator(resto.begin()), std::make_move_iterator(resto.end())), ...);
    return a;
}

Registros monta()
{
    // The members are filled by position, not by name: the layouts must follow the order r10 to
    // r23 of the struct. Two of them swapped would still compile, with each member then holding
    // the other's subtype.
    return Registros{
        registro("10", 687, {
            Field::constant("PERIODICIDADE", 5, 1, "1"),
            Field::date("PERIODO_APURACAO", 6, "MMYYYY"),
            digitos("TIPO_DECLARACAO", 12, 2),
            Field::constant("DECLARACAO_MOVIMENTO", 14, 1, "0"),
            digitos("INSCRICAO_ESTADUAL", 15, 9),
            digitos("CNPJ", 24, 14),
            textoCortado("RAZAO_SOCIAL", 38, 130),
            textoCortado("NOME_FANTASIA", 168, 130),
            textoCortado("TIPO_LOGRADOURO", 298, 5),
            textoCortado("NOME_LOGRADOURO", 303, 60),
            textoCortado("NUMERO_IMOVEL", 363, 8),
            Field::constant("COMPLEMENTO", 371, 30, std::string(30, ' ')),
            textoCortado("BAIRRO", 401, 30),
            texto("COD_MUNICIPIO", 431, 6),
            textoCortado("UNIDADE_FEDERACAO", 437, 2),
            textoCortado("COD_ENDERECAMENTO_POSTAL", 439, 8),
            texto("DDD_FONE", 447, 5, Align::Right),
            texto("FONE", 452, 10, Align::Right),
            textoCortado("EMAIL_CONTRIBUINTE", 462, 60),
            digitos("TP_TRIBUT_IMPOSTO", 522, 1),
            digitos("FORMA_ESCRIT_IMPOSTO", 523, 1),
            digitos("TP_CONTRIBUINTE", 524, 1),
            digitos("ANEXO_III", 525, 1),
            Field::constant("ANEXO_I", 526, 1, "1"),
            textoCortado("CRC_CONTADOR", 527, 7),
            textoCortado("UF_CONTADOR", 534, 2),
            textoCortado("NOME_CONTADOR", 536, 60),
            texto("DDD_FONE_CONTADOR", 596, 5),
            texto("FONE_CONTADOR", 601, 10),
            textoCortado("EMAIL_CONTADOR", 611, 60),
            texto("CPF_CNPJ_CONTADOR", 671, 14, Align::Right),
            texto("TROCA_MUNICIPIO", 685, 1),
            Field::constant("ANEXO_V", 686, 1, "1"),
            Field::constant("ANEXO_I_MENSAL", 687, 1, "1"),
        }),
        registro("11", 78, junta({digitos("CFOP", 5, 4)},
                                 valores(9, {"VALOR_CONTABIL", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_ICMS_ISENTAS",
                                             "VALOR_ICMS_OUTRAS"}))),
        registro("12", 46, {zeros("ZEROS", 5, 42)}),
        anoAnterior("13", "DESPESA_", kCodigosDespesa),
        anoAnterior("14", "ESTOQUE_", kCodigosEstoque),
        anoAnterior("15", "ESTOQUE_", kCodigosEstoque),
        registro("18", 144, valores(5, {"POR_SAIDAS", "OUTROS_DEBITOS_TOTAL", "ZERO_SALDO_TRANSFERIDO_GRUPO",
                                        "ZERO_SALDO_TRANSFERIDO_OUTRO", "OUTROS_DEBITOS", "ESTORNOS_CREDITO_TOTAL",
                                        "ZERO_CHEQUE_MORADIA", "OUTROS_ESTORNOS_CREDITO", "ZERO_DESABILITADO",
                                        "TOTAL_DEBITO"})),
        registro("19", 242, valores(5, {"POR_ENTRADAS", "ESTORNO_DEBITOS", "OUTROS_CREDITOS_TOTAL",
                                        "ZERO_PRESUMIDO_TOTAL", "ZERO_INCENTIVO_FISCAL", "ZERO_OUTROS_PRESUMIDOS",
                                        "ZERO_ATIVO_IMOBILIZADO", "ZERO_CHEQUE_MORADIA", "ZERO_CHEQUE_MORADIA_NF",
                                        "ZERO_ANTECIPACAO_SAIDA", "ZERO_ANTECIPADO_ESPECIAL", "ZERO_DESABILITADO",
                                        "ZERO_RECEBIDO_GRUPO", "ZERO_RECEBIDO_OUTROS", "OUTROS_CREDITOS",
                                        "SALDO_CREDOR_ANTERIOR", "TOTAL_CREDITO"})),
        registro("20", 130, valores(5, {"SALDO_DEVEDOR", "DEDUCOES", "ZERO_PROJETOS_CULTURAIS", "ZERO_OUTRAS_DEDUCOES",
                                        "ZERO_CAMPO", "SUBTOTAL", "ZERO_LEI_6489", "ICMS_RECOLHER",
                                        "SALDO_CREDOR_TRANSFERIR"})),
        registro("21", 56, junta({Field::date("PERIODO", 5, "MMYYYY"), digitos("CODIGO_RECEITA", 11, 4)},
                                 valores(15, {"VALOR", "RESSARCIMENTO", "VALOR_TOTAL"}))),
        registro("23", 57, junta({digitos("NATUREZA", 5, 1), digitos("TIPO_OPERACAO", 6, 1), Field::text("CODIGO_ST", 7, 1),
                                  texto("PARTICIPANTE", 8, 14), Field::text("UF_PARTICIPANTE", 22, 2)},
                                 valores(24, {"VALOR_CONTABIL", "VALOR_ICMS_ST"}),
                                 std::vector<Field>{digitos("MUNICIPIO", 52, 6)})),
    };
}

} // namespace

// The pointers lead into this object and are valid only while it lives; those taken from
// `registros()` last as long as the program's statics.
std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    return {&r10, &r11, &r12, &r13, &r14, &r15, &r18, &r19, &r20, &r21, &r23};
}

const Registros& registros()
{
    // Built on the first call and shared afterwards; the language makes this initialisation happen
    // once even when threads race for it.
    static const Registros r = monta();
    return r;
}

} // namespace declaracoes::dief
