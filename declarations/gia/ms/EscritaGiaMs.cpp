#include "declarations/gia/ms/EscritaGiaMs.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/ms/Registros.h"

#include "base/Text.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace declaracoes::gia::ms {

namespace {

using textfile::Record;

struct Linha {
    Record registro;
    std::string referencia;
};

} // namespace

void escreveGiaMs(const Consultas& consultas, const std::map<std::string, std::string>& opcoes,
                  textfile::TextFile& arquivo)
{
    const Registros& reg = registros();
    const Entradas& e = consultas.entradas();
    const std::string empresa = "empresa " + std::to_string(e.empresa);
    // The form's values are the queries' parameters by their names; the header query also knows
    // the type as `tipo` and the delivery form as `TipoEntrega`.
    std::vector<std::pair<std::string, db::Value>> parametros;
    // (Mato Grosso's `TIPO` is another control: the names are matched in any case.)
    for (const auto& [nome, valor] : opcoes)
        if (base::text::upper(nome) != "TIPO" && base::text::upper(nome) != "TIPOENTREGA")
            parametros.emplace_back(nome, db::Value(valor));
    for (const auto& [apelido, nome] : {std::pair{"tipo", "TipoGia_Codigo"}, std::pair{"TipoEntrega", "Gia_FormaEntrSubstituida"}}) {
        const auto it = opcoes.find(nome);
        parametros.emplace_back(apelido, db::Value(it == opcoes.end() ? std::string() : it->second));
    }
    const auto prepara = [&](const char* consulta) { return consultas.prepara(consulta, parametros); };

    std::vector<Linha> linhas;
    db::Value inscricao;
    db::Value tipo;
    bool anual = false;
    const auto nova = [&](const textfile::RecordLayout& layout, std::string referencia) -> Record& {
        Record r(layout);
        r.set("Contrib_InscEstad", valorCampo(inscricao));
        r.set("Gia_AnoRef", std::int64_t{e.inicio.year()});
        r.set("Gia_MesIRef", std::int64_t{anual ? e.inicio.month() : 0});
        r.set("Gia_MesFRef", std::int64_t{e.fim.month()});
        r.set("TipoGia_Codigo", valorCampo(tipo));
        linhas.push_back({std::move(r), std::move(referencia)});
        return linhas.back().registro;
    };
    const auto todas = [&](const char* consulta, const textfile::RecordLayout& layout, auto referencia) {
        db::Statement q = prepara(consulta);
        const ColunasRegistro colunas(layout, q);
        for (bool ok = q.execute(); ok; ok = q.next())
            colunas.preenche(nova(layout, referencia(q)), q);
        q.reset();
    };
    // A record of one line from the first row of its query, of zeros without a row.
    const auto umaLinha = [&](const char* consulta, const textfile::RecordLayout& layout, std::string referencia) {
        db::Statement q = prepara(consulta);
        const ColunasRegistro colunas(layout, q);
        Record& r = nova(layout, std::move(referencia));
        if (q.execute())
            colunas.preenche(r, q);
        else
            for (const textfile::Field& f : layout.fields())
                if (f.kind() == textfile::FieldKind::Amount && !f.isConstant())
                    r.set(f.name(), std::int64_t{0});
        q.reset();
    };

    // Record 00 and the prefix of every line: the header query's row of the company and the form.
    {
        db::Statement cabecalho = prepara("Q_CabecalhoGia");
        if (!cabecalho.execute())
            throw RecusaDeclaracao("GIA/ICMS-MS: a empresa " + std::to_string(e.empresa) + " não foi encontrada.");
        // Columns 0 to 2: the registration, the type and the delivery form.
        inscricao = cabecalho.value(0);
        tipo = cabecalho.value(1);
        anual = !cabecalho.value(2).isNull() && cabecalho.value(2).toString() == "2";
        const ColunasRegistro colunas(reg.r00, cabecalho);
        colunas.preenche(nova(reg.r00, empresa), cabecalho);
        cabecalho.reset();
    }

    todas("Q_Operacoes", reg.r01, [](const db::Statement& q) {
        return "CFOP " + q.value(0).toString() + ", UF " + q.value(2).toString() + ", alíquota " + q.value(1).toString();
    });
    // Records 02 and 03 carry the assessment's totals whether or not it has adjustment items.
    umaLinha("Q_ApuracaoICMS", reg.r02, empresa + ", apuração do período");
    umaLinha("Q_ApuracaoIcmsST", reg.r03, empresa + ", apuração da substituição tributária");
    todas("Q_DiferencialAliquota", reg.r04, [&](const db::Statement&) { return empresa + ", diferencial de alíquota"; });
    todas("Q_ApuracaoOutrosCreditos", reg.r51,
          [](const db::Statement& q) { return "código de crédito " + q.value(0).toString(); });

    // Every line is made before the first is written: a refused value leaves the file empty.
    std::vector<std::string> saida;
    saida.reserve(linhas.size());
    for (const Linha& l : linhas)
        saida.push_back(linha(l.registro, l.referencia));
    for (const std::string& l : saida)
        arquivo.writeLine(l);
}

} // namespace declaracoes::gia::ms
