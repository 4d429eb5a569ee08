/*
 * Collects the records of the São Paulo GIA in memory, turns them into lines and only then writes
 * them. ColunasRegistro fills each record from a query row, by a layout from Registros.cpp. CR14
 * and CR18 are read in one go each and then shared out by CFOP and state, while the reimbursement
 * rows are queried once per CR20 that can have them. A reference text goes with each record into
 * linha, to tell which row is meant. The counts are set once the child records are known and
 * before linha makes the text, and that order must be kept.
 */
#include "declarations/gia/sp/EscritaGiaSp.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/sp/Registros.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace declaracoes::gia::sp {

namespace {

using textfile::Record;

// The sub-items whose CR20 is followed by its reimbursement rows.
bool ressarcimento(std::int64_t subitem)
{
    // escreveGiaSp runs Q_Ressarcimento for these alone; a sub-item that is not listed gets its
    // CR20 and nothing below it.
    switch (subitem) {
    case 218: case 219: case 704: case 705: case 706: case 707: case 729: case 730:
    case 220: case 221: case 740: case 741: case 223: case 744: case 745:
        return true;
    default:
        return false;
    }
}

std::string cincoDigitos(std::int64_t n)
{
    std::string s = std::to_string(n);
    // 218 gives "00218"; a number of five digits or more stays as it is.
    return s.size() < 5 ? std::string(5 - s.size(), '0') + s : s;
}

// Every row of a statement as records of one layout, with a reference per row.
template <typename Referencia>
std::vector<Record> linhas(db::Statement& consulta, const textfile::RecordLayout& layout, Referencia referencia,
                           std::vector<std::string>* referencias = nullptr)
{
    std::vector<Record> out;
    // Built once from the layout and the statement, then used for every row.
    const ColunasRegistro colunas(layout, consulta);
    for (bool ok = consulta.execute(); ok; ok = consulta.next()) {
        Record r(layout);
        colunas.preenche(r, consulta);
        out.push_back(std::move(r));
        // Pushed in step with the record, so for a list that comes in empty referencias[k] speaks
        // of out[k]. Without a list the function `referencia` is not called.
        if (referencias)
            referencias->push_back(referencia(consulta));
    }
    consulta.reset();
    return out;
}

// One CR14 with the CR18 lines that follow it; referencias18[k] belongs to cr18[k].
struct Detalhe {
    Record cr14;
    std::string referencia;
    std::vector<Record> cr18;
    std::vector<std::string> referencias18;
};

// One CR10 with its CR14 in the order in which they are written.
struct Cfop {
    Record cr10;
    std::string referencia;
    std::vector<Detalhe> detalhes;
};

// One CR20 with its rows of CR25 to CR28; referencias[k] belongs to ressarcimentos[k].
struct Ocorrencia {
    Record cr20;
    std::string referencia;
    std::vector<Record> ressarcimentos;
    std::vector<std::string> referencias;
};

} // namespace

void escreveGiaSp(const Consultas& consultas, bool antigo, textfile::TextFile& arquivo, ui::Dialogs& dialogs)
{
    // `antigo` picks the layouts only. The queries come with `consultas`, so the caller must pass
    // both for the same writer.
    const Registros& reg = registros(antigo);
    const Entradas& e = consultas.entradas();
    const std::string empresa = "empresa " + std::to_string(e.empresa);

    // CR01 and CR05, one row each (the company's).
    db::Statement mestre = consultas.prepara("Q_RegistroMestre");
    std::vector<Record> cr01 = linhas(mestre, reg.cr01, [](const db::Statement&) { return std::string(); });
    // Set after the row is filled, so the period's start replaces any date taken from the query.
    for (Record& r : cr01)
        r.set("DATAGERACAO", e.inicio);
    db::Statement cabecalho = consultas.prepara("Q_CabecalhoDocumentoFiscal");
    std::vector<Record> cr05 = linhas(cabecalho, reg.cr05, [](const db::Statement&) { return std::string(); });

    // CR10 per CFOP, each with its CR14 per state and their CR18.
    std::vector<Cfop> cfops;
    {
        db::Statement q = consultas.prepara("Q_CFOP");
        db::Statement detalhes = consultas.prepara("Q_DetalhesInterestaduais");
        db::Statement zfm = consultas.prepara("Q_CR18");
        const ColunasRegistro colunas10(reg.cr10, q);
        // codigos[i] is the CFOP of cfops[i], kept as a number for the look-ups below.
        std::vector<std::int64_t> codigos;
        for (bool ok = q.execute(); ok; ok = q.next()) {
            Cfop c{Record(reg.cr10), "CFOP " + q.value(1).toString(), {}};
            colunas10.preenche(c.cr10, q);
            codigos.push_back(q.value(1).toInt64());
            cfops.push_back(std::move(c));
        }
        q.reset();
        // The states of every CFOP in one reading: each CR10 takes its own, in the query's order.
        struct Estado {
            std::int64_t cfop;
            std::string uf;
            bool saida;
        };
        // estados[k] describes linhas14[k]: both grow by one per row, so one index serves for the
        // two.
        std::vector<Estado> estados;
        std::vector<Record> linhas14;
        const ColunasRegistro colunas14(reg.cr14, detalhes);
        for (bool ok = detalhes.execute(); ok; ok = detalhes.next()) {
            estados.push_back({detalhes.value(2).toInt64(), detalhes.value(0).toString(), detalhes.value(1).toInt() == 1});
            linhas14.emplace_back(reg.cr14);
            colunas14.preenche(linhas14.back(), detalhes);
        }
        detalhes.reset();
        // Holds indices instead of records, which keeps the query's order within a CFOP and leaves
        // the records in place until they are moved out.
        std::map<std::int64_t, std::vector<std::size_t>> porCfop;
        for (std::size_t k = 0; k < estados.size(); ++k)
            porCfop[estados[k].cfop].push_back(k);
        // The free-trade-area invoices of every CFOP and state in one reading too: each exit's CR14
        // takes those of its CFOP and state, in the query's order.
        struct Zfm {
            std::vector<Record> cr18;
            std::vector<std::string> notas;
        };
        // The key holds the state as text, so Q_CR18 has to spell it exactly as
        // Q_DetalhesInterestaduais does.
        std::map<std::pair<std::int64_t, std::string>, Zfm> porEstado;
        {
            const ColunasRegistro colunas18(reg.cr18, zfm);
            for (bool ok = zfm.execute(); ok; ok = zfm.next()) {
                Zfm& z = porEstado[{zfm.value(0).toInt64(), zfm.value(1).toString()}];
                z.cr18.emplace_back(reg.cr18);
                colunas18.preenche(z.cr18.back(), zfm);
                z.notas.push_back(zfm.value(2).toString());
            }
            zfm.reset();
        }
        for (std::size_t i = 0; i < cfops.size(); ++i) {
            Cfop& c = cfops[i];
            const auto doCfop = porCfop.find(codigos[i]);
            // A CFOP without states still gets its CR10, with Q14 at zero.
            if (doCfop == porCfop.end()) {
                c.cr10.set("Q14", std::int64_t{0});
                continue;
            }
            for (const std::size_t k : doCfop->second) {
                // The records are moved out, so each can be taken only once. This relies on Q_CFOP
                // giving a CFOP in a single row, and on a single exit row per CFOP and state for
                // the CR18 below.
                Detalhe d{std::move(linhas14[k]), c.referencia + ", UF " + estados[k].uf, {}, {}};
                // Only an exit is looked up; an entry gets no CR18 even if its CFOP and state are
                // in the map.
                const auto z = estados[k].saida ? porEstado.find({codigos[i], estados[k].uf}) : porEstado.end();
                if (z != porEstado.end()) {
                    d.cr18 = std::move(z->second.cr18);
                    for (const std::string& nota : z->second.notas)
                        d.referencias18.push_back(d.referencia + ", nota " + nota);
                }
                // Counted from cr18, so it must follow the move above: three invoices give BENEF 1
                // and Q18 3, none gives 0 in both.
                d.cr14.set("BENEF", std::int64_t{d.cr18.empty() ? 0 : 1});
                d.cr14.set("Q18", static_cast<std::int64_t>(d.cr18.size()));
                c.detalhes.push_back(std::move(d));
            }
            c.cr10.set("Q14", static_cast<std::int64_t>(c.detalhes.size()));
        }
    }

    // CR20 per sub-item and kind, with the reimbursement rows of the sub-items that have them.
    std::vector<Ocorrencia> ocorrencias;
    {
        db::Statement q = consultas.prepara("Q_Ocorrencias");
        // Prepared once and bound anew for each occurrence; the reset() at the end of each turn
        // closes one reading before the next.
        db::Statement ress = consultas.prepara("Q_Ressarcimento");
        const ColunasRegistro colunas20(reg.cr20, q);
        // The older writer's rows are items: their reimbursement rows are the item's.
        int colunaItem = -1;
        for (int c = 0; c < q.columnCount(); ++c)
            if (db::upper(q.columnName(c)) == "ID_APURACAO_ICMS_ITEM")
                colunaItem = c;
        struct Chave {
            std::int64_t subitem, tipo, item;
        };
        // chaves[i] belongs to ocorrencias[i]. It keeps the values that Q_Ressarcimento needs
        // after the occurrences' own query has been reset.
        std::vector<Chave> chaves;
        for (bool ok = q.execute(); ok; ok = q.next()) {
            const std::int64_t subitem = q.value(0).toInt64();
            Ocorrencia o{Record(reg.cr20), "subitem " + cincoDigitos(subitem), {}, {}};
            colunas20.preenche(o.cr20, q);
            chaves.push_back({subitem, q.value(2).toInt64(), colunaItem < 0 ? 0 : q.value(colunaItem).toInt64()});
            ocorrencias.push_back(std::move(o));
        }
        q.reset();
        for (std::size_t i = 0; i < ocorrencias.size(); ++i) {
            if (!ressarcimento(chaves[i].subitem))
                continue;
            Ocorrencia& o = ocorrencias[i];
            consultas.vincula(ress, {{"codigo_subitem", db::Value(chaves[i].subitem)},
                                     {"propria_ou_st", db::Value(chaves[i].tipo)},
                                     {"id_apuracao_icms_item", db::Value(chaves[i].item)}});
            // CR25 to CR27 share their fields; CR28 has the authorisation code in place of the
            // registration and the invoice.
            const ColunasRegistro colunas(reg.cr25, ress);
            const ColunasRegistro colunas28(reg.cr28, ress);
            for (bool ok = ress.execute(); ok; ok = ress.next()) {
                // Column 0 chooses the layout. A value other than these four leaves the pointer
                // null, and the refusal below stops the run before it is used.
                const std::string tipo = ress.value(0).toString();
                const textfile::RecordLayout* layout = tipo == "25"   ? &reg.cr25
                                                       : tipo == "26" ? &reg.cr26
                                                       : tipo == "27" ? &reg.cr27
                                                       : tipo == "28" ? &reg.cr28
                                                                      : nullptr;
                // Made before the check, so that the refusal can quote it too.
                const std::string referencia = o.referencia + ", tabela Q" + tipo + ", nota " + ress.value(2).toString();
                if (!layout)
                    throw RecusaDeclaracao("Nova GIA, registro CR" + tipo
                                           + ": a tabela de ressarcimento não é Q25, Q26, Q27 nem Q28 (" + referencia + ")");
                Record r(*layout);
                (layout == &reg.cr28 ? colunas28 : colunas).preenche(r, ress);
                // Unlike Q14 and Q18, the fields Q25 to Q28 of the CR20 are not set here from the
                // number of these rows. A change in which rows are kept does not reach them.
                o.ressarcimentos.push_back(std::move(r));
                o.referencias.push_back(referencia);
            }
            ress.reset();
        }
    }

    // CR30: a city without GIA code stops the run before any line.
    std::vector<Record> cr30;
    std::vector<std::string> referencias30;
    {
        db::Statement q = consultas.prepara("Q_DipamB");
        const ColunasRegistro colunas(reg.cr30, q);
        for (bool ok = q.execute(); ok; ok = q.next()) {
            const std::string dipam = "DIPAM " + q.value(0).toString();
            // Without a code there are two ways out. If the row has a city's name, the user is
            // told which city lacks its code; if not, there is no city to name and the refusal
            // points to the DIPAM code.
            if (q.value(1).isNull()) {
                const db::Value cidade = q.value(2);
                if (!cidade.isNull() && !cidade.toString().empty()) {
                    dialogs.information(QStringLiteral("Código GIA não cadastrado para a cidade (") +
                                        QString::fromStdString(cidade.toString()) + QStringLiteral(")."));
                    // The user already has the message, so this exception carries no text.
                    throw ui::Abort();
                }
                throw RecusaDeclaracao("Nova GIA, registro CR30, campo \"MUNICIPIO\": o documento não tem cidade nem "
                                       "código de município (" + dipam + ")");
            }
            Record r(reg.cr30);
            colunas.preenche(r, q);
            cr30.push_back(std::move(r));
            referencias30.push_back(dipam + ", município " + q.value(1).toString());
        }
        q.reset();
    }

    db::Statement q31 = consultas.prepara("Q_CR31");
    std::vector<std::string> referencias31;
    std::vector<Record> cr31 = linhas(q31, reg.cr31, [](const db::Statement& s) { return "RE " + s.value(0).toString(); },
                                      &referencias31);

    // All lists are complete only now. Q10 counts the CR10 alone: 3 CFOPs of 5 states each give
    // Q10 3, and the 15 CR14 appear as Q14 5 in each CR10.
    for (Record& r : cr05) {
        r.set("REFGIA", e.inicio);
        r.set("Q10", static_cast<std::int64_t>(cfops.size()));
        r.set("Q20", static_cast<std::int64_t>(ocorrencias.size()));
        r.set("Q30", static_cast<std::int64_t>(cr30.size()));
        r.set("Q31", static_cast<std::int64_t>(cr31.size()));
    }

    // Every line is made before the first is written: a refused value leaves the file empty.
    std::vector<std::string> saida;
    for (const Record& r : cr01)
        saida.push_back(linha(r, empresa));
    for (const Record& r : cr05)
        saida.push_back(linha(r, empresa));
    // Each parent comes before its children: a CR10, then each of its CR14, directly followed by
    // that one's CR18. Q14 and Q18 count lines in this nesting, so sorting the list by record type
    // would part them from what they count.
    for (const Cfop& c : cfops) {
        saida.push_back(linha(c.cr10, c.referencia));
        for (const Detalhe& d : c.detalhes) {
            saida.push_back(linha(d.cr14, d.referencia));
            for (std::size_t k = 0; k < d.cr18.size(); ++k)
                saida.push_back(linha(d.cr18[k], d.referencias18[k]));
        }
    }
    for (const Ocorrencia& o : ocorrencias) {
        saida.push_back(linha(o.cr20, o.referencia));
        for (std::size_t k = 0; k < o.ressarcimentos.size(); ++k)
            saida.push_back(linha(o.ressarcimentos[k], o.referencias[k]));
    }
    for (std::size_t k = 0; k < cr30.size(); ++k)
        saida.push_back(linha(cr30[k], referencias30[k]));
    for (std::size_t k = 0; k < cr31.size(); ++k)
        saida.push_back(linha(cr31[k], referencias31[k]));
    for (const std::string& l : saida)
        arquivo.writeLine(l);
}

} // namespace declaracoes::gia::sp
