/*
 * Writes one declaration of an assessment to a file, picking one of six generators by the value of
 * --declaracao. The options are first gathered as plain name and value pairs, then checked against
 * the chosen declaration before the database is opened, so a wrong name costs no connection. After
 * that the console dialogs are installed, the connection is opened and made the default, and one
 * branch runs its generator and prints the path with its line and byte counts. A generator without
 * a result, an abort or an exception ends with status 1.
 */
#include "tools/kelvo-declaracao/DeclaracaoConsole.h"

#include "declarations/dief/GeracaoDief.h"
#include "declarations/dime/GeracaoDime.h"
#include "declarations/dma/GeracaoDma.h"
#include "declarations/gia/GeracaoGia.h"
#include "declarations/pgvat/GeracaoPgvat.h"
#include "declarations/sintegra/GeracaoSintegra.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "tools/console/AssessmentArgs.h"
#include "tools/console/ConsoleDialogs.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace tools {

namespace {

// The option names and values in this text are written by hand, while the gia refusals below are
// built from opcoesGia() and the pgvat and CheckBox2 checks compare with literals. A change to a
// declaration's options has to be made here too.
constexpr const char* kUsage =
    "Uso: kelvo-declaracao --database BANCO --apuracao ID --declaracao gia|sintegra|dma|dime|dief|pgvat --arquivo CAMINHO\n"
    "                      [--usuario USUARIO] [--opcao NOME=VALOR]... [--quadros ARQUIVO]\n"
    "Grava em CAMINHO a declaração da apuração ID. A empresa, o período e a classe do gerador vêm da\n"
    "apuração; --opcao dá uma das opções da declaração, as outras ficam com as do formulário: na gia\n"
    "pelo nome do seu parâmetro, na sintegra pelo nome do seu controle (Edit1, CheckBox1, CheckBox2,\n"
    "Edit_Data_Base AAAA-MM-DD, CheckBox3, rdgCodigoOperacao, ComboBox1, tpArquivo E|S|A; caixas 0\n"
    "ou 1); a dma não tem opções; na dime pelo nome do campo do registro 21 (PORTE_EMPRESA,\n"
    "APURACAO_CONSOLIDADA, TRANSFERENCIA_CREDITO, CREDITOS_PRESUMIDOS, CREDITOS_INCENTIVOS_FISCAIS,\n"
    "MOVIMENTO, SUBSTITUTO_TRIBUTARIO, ESCRITA_CONTABIL, QUANTIDADE_TRABALHADORES) e CheckBox2 (a\n"
    "declaração complementar anual, 0 ou 1). --quadros dá à dime os quadros digitados: um arquivo\n"
    "separado por tabulações, uma linha por registro, o número do quadro e as suas colunas (12: origem,\n"
    "receita, vencimento DD/MM/AAAA, valor, classe, acordo; 46: identificação, valor, origem; 47:\n"
    "município, valor da compra; 80 a 84: item, conteúdo), valores com ponto decimal; na dief pela coluna da apuração (TIPO_DECLARACAO_DIEF 01|02|03,\n"
    "TIPO_TRIBUTACAO_IMPOSTO_DIEF 0-4, FORMA_TRIBUTACAO_IMPOSTO_DIEF 1|2, TIPO_CONTRIBUINTE_DIEF 0-3,\n"
    "TROCA_MUNICIPIO_DIEF 0|1, NOME_, CPF_, CRC_, EMAIL_, TELEFONE_ e UF_CONTADOR_DIEF, GERA_DADOS_ANO_ANTERIOR\n"
    "0|1 só em fevereiro), as outras como o formulário as abre; no pgvat, codigo_finalidade 1 (original,\n"
    "o padrão) ou 2 (substituto). BANCO é um arquivo que existe ou um endereço postgresql://. As\n"
    "mensagens do gerador vão para a saída de erros, e os participantes de inscrição estadual\n"
    "inconsistente do pgvat também; as listas de inconsistências da sintegra ficam ao lado de CAMINHO.\n"
    "Saída: 0 arquivo gravado; 1 a geração falhou ou foi recusada; 2 erro de uso.\n";

// Why the option's value is refused (empty when its control offers it, or takes any value).
std::string recusaDaOpcao(const std::string& nome, const std::string& valor)
{
    // The first descriptor with this name decides, and the loop returns inside it; reaching the
    // end of the loop means that the name is unknown.
    for (const declaracoes::gia::Opcao& o : declaracoes::gia::opcoesGia()) {
        if (o.nome != nome)
            continue;
        // An empty list of values marks a free-text option: whatever was typed is accepted, even
        // an empty value.
        if (o.valores.empty())
            return {};
        // The list is built while searching, so a match returns early and a miss has the whole
        // text ready. With the values 0 and 1 and the input X, lista ends as " 0 1" and the
        // message reads "valores: 0 1; não "X"".
        std::string lista;
        for (const std::string& v : o.valores) {
            if (v == valor)
                return {};
            lista += ' ' + v;
        }
        return "A opção " + nome + " (" + o.controle + ") aceita um destes valores:" + lista + "; não \"" + valor + "\".";
    }
    // A second pass over the same descriptors, to name in the refusal what the declaration does
    // take.
    std::string nomes;
    for (const declaracoes::gia::Opcao& o : declaracoes::gia::opcoesGia())
        nomes += ' ' + o.nome;
    return "A declaração gia não tem a opção " + nome + "; as suas opções são:" + nomes + ".";
}

// The DIME's options and hand-kept quadros; why they are refused, or empty.
std::string leEntradasDime(const std::vector<std::pair<std::string, std::string>>& opcoes, const std::string& quadros,
                           declaracoes::dime::Entradas& entradas)
{
    // Fills entradas as it goes and stops at the first refusal, so after a non-empty return
    // entradas may be half filled and must not be used. An option given twice keeps its last
    // value.
    for (const auto& [nome, valor] : opcoes) {
        // CheckBox2 is no field of record 21: it has its own member in entradas, so it is handled
        // before recusaOpcao and kept out of the map.
        if (nome == "CheckBox2") {
            if (valor != "0" && valor != "1")
                return "A opção CheckBox2 aceita 0 ou 1; não \"" + valor + "\".";
            entradas.complementarAnual = valor == "1";
            continue;
        }
        // This check has to stay ahead of the conversion: std::stoi throws on text that is not a
        // number, and this function is called outside the caller's try block.
        if (std::string r = declaracoes::dime::recusaOpcao(nome, valor); !r.empty())
            return r;
        entradas.opcoes[nome] = std::stoi(valor);
    }
    // The file is optional; without it entradas.quadros stays as it was constructed.
    if (quadros.empty())
        return {};
    std::ifstream in(quadros, std::ios::binary);
    if (!in)
        return "O arquivo de quadros \"" + quadros + "\" não se abre.";
    // A badly formed file is turned into a refusal text here, so it ends as a usage error with
    // status 2 and not as a failed run.
    try {
        entradas.quadros = declaracoes::dime::leArquivoQuadros(in, quadros);
    } catch (const declaracoes::dime::ErroArquivoQuadros& e) {
        return e.what();
    }
    return {};
}

} // namespace

int declaracaoConsoleMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // These locals are filled by the lambdas below, which capture them by reference and run during
    // options.read.
    std::string declaracao;
    std::vector<std::pair<std::string, std::string>> opcoes;
    std::string quadros;
    // Each handler stores the value and answers with an empty string when it accepts it, or with
    // the text of the refusal.
    const std::vector<ConsoleOption> proprias = {
        {"--declaracao",
         [&](const std::string& v) {
             declaracao = v;
             return v == "gia" || v == "sintegra" || v == "dma" || v == "dime" || v == "dief" || v == "pgvat"
                        ? std::string()
                        : "A declaração \"" + v + "\" não existe; este programa grava: gia, sintegra, dma, dime, dief, pgvat.";
         },
         true},
        {"--opcao",
         [&](const std::string& o) {
             // Splits at the first '=', so A=B=C gives the name A and the value B=C, and A= gives
             // an empty value. A text without '=' or one starting with it, such as =1, is refused
             // for want of a name.
             const auto eq = o.find('=');
             if (eq == std::string::npos || eq == 0)
                 return "A opção --opcao pede NOME=VALOR, não \"" + o + "\".";
             opcoes.emplace_back(o.substr(0, eq), o.substr(eq + 1));
             return std::string();
         }},
        {"--quadros",
         [&](const std::string& v) {
             quadros = v;
             return std::string();
         }},
    };
    AssessmentArgs options("kelvo-declaracao", kUsage);
    // A status returned here ends the program at once with that value; without one, the captured
    // locals hold what was typed.
    if (const auto status = options.read(args, proprias, out, err))
        return *status;
    // The options are checked once the declaration is known, whatever the order they came in.
    const bool sintegra = declaracao == "sintegra";
    // Only one of these two input structures is filled, by the branch of its own declaration;
    // recusa stays empty as long as nothing is refused.
    declaracoes::sintegra::Opcoes opcoesSintegra;
    std::string recusa;
    declaracoes::dime::Entradas entradasDime;
    // Tested before the branches so that each of the other declarations refuses the file instead
    // of ignoring it.
    if (!quadros.empty() && declaracao != "dime") {
        recusa = "A opção --quadros é só da dime.";
    } else if (sintegra) {
        // leOpcoes reports a bad option by throwing, and this is still outside the main try block,
        // so the exception is turned into a usage error on the spot.
        try {
            opcoesSintegra = declaracoes::sintegra::leOpcoes(opcoes);
        } catch (const std::invalid_argument& e) {
            recusa = e.what();
        }
    } else if (declaracao == "dief") {
        // A trial run: the options are applied to a throwaway configuration just to learn whether
        // defineOpcao accepts them. The real starting values need the database, so the same
        // options are applied again once it is open.
        declaracoes::dief::Configuracao provisoria;
        for (const auto& [nome, valor] : opcoes) {
            // After the first refusal the remaining options are skipped, so the user sees the
            // message of the first bad one.
            try {
                if (recusa.empty())
                    declaracoes::dief::defineOpcao(provisoria, nome, valor);
            } catch (const std::invalid_argument& e) {
                recusa = e.what();
            }
        }
    } else if (declaracao == "dma") {
        if (!opcoes.empty())
            recusa = "A declaração dma não tem opções.";
    } else if (declaracao == "dime") {
        recusa = leEntradasDime(opcoes, quadros, entradasDime);
    } else if (declaracao == "pgvat") {
        // The name is tested before the value, and the first refusal is kept. Only "1" and "2" get
        // through, which is what lets the pgvat branch below convert the value without a check.
        for (const auto& [nome, valor] : opcoes)
            if (recusa.empty() && nome != "codigo_finalidade")
                recusa = "A declaração pgvat não tem a opção " + nome + "; a sua opção é: codigo_finalidade.";
            else if (recusa.empty() && valor != "1" && valor != "2")
                recusa = "A opção codigo_finalidade (cxRadioGroup1) aceita um destes valores: 1 2; não \"" + valor + "\".";
    } else {
        // What is left is gia, since the --declaracao handler accepts no name beyond the six.
        for (const auto& [nome, valor] : opcoes)
            if (recusa.empty())
                recusa = recusaDaOpcao(nome, valor);
    }
    if (!recusa.empty()) {
        err << "kelvo-declaracao: " << recusa << " Veja kelvo-declaracao --help.\n";
        return 2;
    }

    ConsoleDialogs dialogs(err);
    // The scope is declared after dialogs and so is destroyed before it; swapping the two would
    // leave the scope holding a destroyed object during cleanup.
    ui::DialogsScope scope(dialogs);
    try {
        const std::shared_ptr<db::Connection> conn = options.openDatabase(err);
        if (!conn)
            return 1;
        // The connection is shared with a component made the default before any generator runs,
        // while the generators also receive it directly.
        db::Database component("Data_Base");
        component.adoptHandle(conn);
        component.makeDefault();

        if (sintegra) {
            const auto result = declaracoes::sintegra::geraSintegraDaApuracao(*conn, options.apuracao(), options.arquivo(),
                                                                              opcoesSintegra, ui::Dialogs::instance());
            if (!result)
                return 1;
            out << result->arquivo.caminho << ": " << result->arquivo.linhas << " linhas, " << result->arquivo.bytes
                << " bytes\n";
            return 0;
        }
        if (declaracao == "dief") {
            namespace dief = declaracoes::dief;
            // The assessment is read here as well as being passed by number below, because the
            // initial settings depend on its company and the next check on its month.
            const dief::ApuracaoDief a = dief::leApuracaoDief(*conn, options.apuracao());
            // The settings as the form opens them for the assessment's company, then the options.
            dief::Configuracao c = dief::configuracaoInicial(*conn, a, a.empresa);
            for (const auto& [nome, valor] : opcoes)
                dief::defineOpcao(c, nome, valor);
            // This check cannot join the earlier ones because the month is known only from the
            // assessment. It looks at the final settings, not at the typed option, and still
            // counts as a usage error: an assessment of March (mes 3) with the value 1 ends with 2
            // and no file.
            if (c.geraDadosAnoAnterior == 1 && a.mes != 2) {
                err << "kelvo-declaracao: A opção GERA_DADOS_ANO_ANTERIOR=1 vale só para uma apuração de fevereiro."
                    << " Veja kelvo-declaracao --help.\n";
                return 2;
            }
            const auto result = dief::geraDiefDaApuracao(*conn, options.apuracao(), options.arquivo(), c,
                                                         ui::Dialogs::instance());
            if (!result)
                return 1;
            out << result->caminho << ": " << result->linhas << " linhas, " << result->bytes << " bytes\n";
            return 0;
        }
        if (declaracao == "dime") {
            const auto result = declaracoes::dime::geraDimeDaApuracao(*conn, options.apuracao(), options.arquivo(),
                                                                      entradasDime, ui::Dialogs::instance());
            if (!result)
                return 1;
            out << result->caminho << ": " << result->linhas << " linhas, " << result->bytes << " bytes\n";
            return 0;
        }
        if (declaracao == "dma") {
            const auto result = declaracoes::dma::geraDmaDaApuracao(*conn, options.apuracao(), options.arquivo(),
                                                                    ui::Dialogs::instance());
            if (!result)
                return 1;
            out << result->caminho << ": " << result->linhas << " linhas, " << result->bytes << " bytes\n";
            return 0;
        }
        if (declaracao == "pgvat") {
            // Without the option the purpose is 1; when it is given more than once the last one
            // wins. The name needs no test here, as other names were refused above.
            int finalidade = 1;
            for (const auto& [nome, valor] : opcoes)
                finalidade = std::stoi(valor);
            const auto result = declaracoes::pgvat::geraPgvatDaApuracao(
                *conn, options.apuracao(), options.arquivo(), finalidade, ui::Dialogs::instance(),
                [&err](const std::vector<declaracoes::pgvat::Inconsistencia>& lista) {
                    for (const auto& i : lista)
                        err << "Inconsistências Inscrição Estadual: " << i.codigo << " " << i.nome << ", inscrição "
                            << i.inscricao << " (" << i.uf << ")\n";
                });
            if (!result)
                return 1;
            out << result->arquivo.caminho << ": " << result->arquivo.linhas << " linhas, " << result->arquivo.bytes
                << " bytes\n";
            return 0;
        }
        // The date behind the gia defaults is the database's, not this machine's, so the same run
        // from two computers starts from the same clock.
        db::Statement clock(*conn, "SELECT SYSDATE FROM DUAL");
        clock.execute();
        declaracoes::gia::Opcoes valores = declaracoes::gia::opcoesPadrao(clock.value(0).toDateTime());
        clock.reset();
        // Options go over the defaults, and those not given keep their default. The names were
        // checked above, so this adds no unknown key.
        for (const auto& [nome, valor] : opcoes)
            valores[nome] = valor;

        const auto result = declaracoes::gia::geraGiaDaApuracao(*conn, options.apuracao(), options.arquivo(), valores, ui::Dialogs::instance());
        if (!result)
            return 1;
        out << result->caminho << ": " << result->linhas << " linhas, " << result->bytes << " bytes\n";
        return 0;
    } catch (const ui::Abort&) {
        // Ends with 1 and prints nothing of its own, unlike the handler below, which writes the
        // exception's text.
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << e.what() << '\n';
        return 1;
    }
}

} // namespace tools
