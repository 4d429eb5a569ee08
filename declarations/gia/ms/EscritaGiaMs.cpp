#include "declarations/gia/ms/EscritaGiaMs.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/ms/Registros.h"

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
    const auto opcao = [&](const char* nome) {
        const auto it = opcoes.find(nome);
        return it == opcoes.end() ? std::string() : it->second;
    };
    const std::string tipo = opcao("TipoGia_Codigo").substr(0, 1);
    const bool retificadora = tipo == "3";
    const std::string formaEntrega = opcao("Gia_FormaEntrSubstituida").substr(0, 1);

    db::Statement cabecalho = consultas.prepara("Q_CabecalhoGia");
    if (!cabecalho.execute())
        throw RecusaDeclaracao("GIA/ICMS-MS: a empresa " + std::to_string(e.empresa) + " não foi encontrada.");
    const db::Value inscricao = cabecalho.value(0);
    cabecalho.reset();

    std::vector<Linha> linhas;
    const auto nova = [&](const textfile::RecordLayout& layout, std::string referencia) -> Record& {
        Record r(layout);
        r.set("Contrib_InscEstad", valorCampo(inscricao));
        r.set("Gia_AnoRef", std::int64_t{e.inicio.year()});
        r.set("Gia_MesIRef", std::int64_t{formaEntrega == "2" ? e.inicio.month() : 0});
        r.set("Gia_MesFRef", std::int64_t{e.fim.month()});
        r.set("TipoGia_Codigo", tipo);
        linhas.push_back({std::move(r), std::move(referencia)});
        return linhas.back().registro;
    };
    const auto todas = [&](const char* consulta, const textfile::RecordLayout& layout, auto referencia) {
        db::Statement q = consultas.prepara(consulta);
        const ColunasRegistro colunas(layout, q);
        for (bool ok = q.execute(); ok; ok = q.next())
            colunas.preenche(nova(layout, referencia(q)), q);
        q.reset();
    };

    // Record 00: the rectification's values for a rectifying declaration, the filler otherwise.
    Record& r00 = nova(reg.r00, empresa);
    // The type fields take the first character of their combo box; the years and months the text.
    const auto retifica = [&](const char* campo, const char* senao) {
        if (retificadora)
            r00.set(campo, senao ? opcao(campo).substr(0, 1) : opcao(campo));
        else if (senao)
            r00.set(campo, senao);
    };
    retifica("Gia_TipoGiaSubstituta", "0");
    retifica("Gia_AnoSubstituida", nullptr);
    retifica("Gia_MesISubstituida", nullptr);
    retifica("Gia_MesFSubstituida", nullptr);
    retifica("Gia_TipoGiaSubstituida", "0");
    r00.set("Gia_FormaEntrSubstituida", formaEntrega);
    retifica("Gia_AnoMudanca", nullptr);
    retifica("Gia_MesMudanca", nullptr);
    retifica("Justif_Codigo", "0");

    todas("Q_Operacoes", reg.r01, [](const db::Statement& q) {
        return "CFOP " + q.value(0).toString() + ", UF " + q.value(2).toString() + ", alíquota " + q.value(1).toString();
    });
    // Records 02 and 03 carry the assessment's totals whether or not it has adjustment items.
    {
        db::Statement q = consultas.prepara("Q_ApuracaoICMS");
        const ColunasRegistro colunas(reg.r02, q);
        Record& r02 = nova(reg.r02, empresa + ", apuração do período");
        if (q.execute())
            colunas.preenche(r02, q);
        else
            for (const textfile::Field& f : reg.r02.fields())
                if (f.kind() == textfile::FieldKind::Amount && !f.isConstant())
                    r02.set(f.name(), std::int64_t{0});
        q.reset();
    }
    nova(reg.r03, empresa);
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
