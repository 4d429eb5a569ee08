// The staged file and the failure policies of the file writers: what the user sees, what is
// raised, and that the target is left as it was and no temporary file stays behind.

#include "framework/GeracaoArquivo.h"

#include "testsupport/DialogScript.h"
#include "testdb/TestDatabase.h"
#include "textfile/FileError.h"
#include "ui/Abort.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using framework::FalhaArquivo;
using framework::GeracaoArquivo;

namespace {

std::string conteudo(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int arquivosNaPasta(const fs::path& pasta)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(pasta))
        ++n;
    return n;
}

TEST(GeracaoArquivo, ConcludedFileReplacesTheTargetWithItsCounts)
{
    testdb::TempDir dir;
    const std::string alvo = dir.file("saida.txt");
    std::ofstream(alvo) << "antigo";
    testsupport::DialogScript dialogs;
    GeracaoArquivo g(alvo, FalhaArquivo::EnvolveGia, dialogs);
    const auto r = g.executa([](GeracaoArquivo& g) {
        g.arquivo().writeLine("01");
        g.arquivo().writeLine("Ação");
        g.conclui();
    });
    EXPECT_TRUE(g.concluido());
    EXPECT_EQ(r.caminho, alvo);
    EXPECT_EQ(r.linhas, 2);
    EXPECT_EQ(r.bytes, 10u); // Windows-1252: "Ação" is four bytes, each line ends in CR LF
    EXPECT_EQ(conteudo(alvo), "01\r\nA\xE7\xE3o\r\n");
    EXPECT_EQ(arquivosNaPasta(dir.path()), 1);
}

TEST(GeracaoArquivo, EachPolicyOnAFailureBeforeTheCommit)
{
    struct Case {
        FalhaArquivo politica;
        bool abortar;          // the body throws ui::Abort instead of an error
        const char* mensagem;  // the information the user sees first, or none
        const char* levantado; // the text of the error raised, "" for the original, nullptr for none
        bool abortoRepassado;  // the silent abort passes on
    } cases[] = {
        {FalhaArquivo::Repassa, false, nullptr, "", false},
        {FalhaArquivo::Repassa, true, nullptr, nullptr, true},
        {FalhaArquivo::InformaERepassa, false, "Erro ao tentar gerar o arquivo!", "", false},
        {FalhaArquivo::InformaERepassa, true, "Erro ao tentar gerar o arquivo!", nullptr, true},
        {FalhaArquivo::EnvolveGia, false, nullptr, "Erro na geração do arquivo!!!\r\rdisco cheio", false},
        {FalhaArquivo::EnvolveGia, true, nullptr, nullptr, true},
        {FalhaArquivo::EnvolveDief, false, nullptr, "Houve uma falha na geração do Arquivo DIEF: disco cheio", false},
        {FalhaArquivo::EnvolveDief, true, nullptr, nullptr, true},
        {FalhaArquivo::InformaEEncerra, false, "Erro no  Processo !", nullptr, false},
        {FalhaArquivo::InformaEEncerra, true, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.politica) * 2 + c.abortar);
        testdb::TempDir dir;
        const std::string alvo = dir.file("saida.txt");
        std::ofstream(alvo) << "antigo";
        testsupport::DialogScript dialogs;
        if (c.mensagem)
            dialogs.expectInformation(QString::fromUtf8(c.mensagem));
        GeracaoArquivo g(alvo, c.politica, dialogs);
        std::string levantado;
        bool houveErro = false, houveAborto = false;
        try {
            const auto r = g.executa([&](GeracaoArquivo& g) {
                g.arquivo().writeLine("linha parcial");
                if (c.abortar)
                    throw ui::Abort();
                throw std::runtime_error("disco cheio");
            });
            EXPECT_TRUE(r.caminho.empty());
        } catch (const ui::Abort&) {
            houveAborto = true;
        } catch (const std::exception& e) {
            houveErro = true;
            levantado = e.what();
        }
        EXPECT_EQ(houveAborto, c.abortoRepassado);
        EXPECT_EQ(houveErro, c.levantado != nullptr);
        if (c.levantado) {
            EXPECT_EQ(levantado, *c.levantado ? std::string(c.levantado) : std::string("disco cheio"));
        }
        EXPECT_FALSE(g.concluido());
        EXPECT_EQ(conteudo(alvo), "antigo");
        EXPECT_EQ(arquivosNaPasta(dir.path()), 1) << "the temporary file stays behind";
    }
}

TEST(GeracaoArquivo, AFileThatCannotBeCreatedRaisesItsOwnErrorUnderEveryPolicy)
{
    testdb::TempDir dir;
    for (FalhaArquivo p : {FalhaArquivo::EnvolveGia, FalhaArquivo::InformaERepassa, FalhaArquivo::InformaEEncerra}) {
        testsupport::DialogScript dialogs; // no message
        GeracaoArquivo g(dir.file("falta/saida.txt"), p, dialogs);
        bool corpo = false;
        try {
            g.executa([&](GeracaoArquivo&) { corpo = true; });
            ADD_FAILURE() << "no error";
        } catch (const textfile::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.file("falta/saida.txt")), std::string::npos) << e.what();
        }
        EXPECT_FALSE(corpo);
    }
}

TEST(GeracaoArquivo, AnErrorAfterTheCommitPassesUnchangedAndTheFileStays)
{
    testdb::TempDir dir;
    const std::string alvo = dir.file("saida.txt");
    testsupport::DialogScript dialogs; // no message after the commit
    GeracaoArquivo g(alvo, FalhaArquivo::InformaERepassa, dialogs);
    EXPECT_THROW(g.executa([](GeracaoArquivo& g) {
        g.arquivo().writeLine("completo");
        g.conclui();
        throw std::runtime_error("relatório");
    }),
                 std::runtime_error);
    EXPECT_TRUE(g.concluido());
    EXPECT_EQ(conteudo(alvo), "completo\r\n");
}

TEST(GeracaoArquivo, ABodyThatDoesNotConcludeWritesNothing)
{
    testdb::TempDir dir;
    const std::string alvo = dir.file("saida.txt");
    testsupport::DialogScript dialogs;
    GeracaoArquivo g(alvo, FalhaArquivo::Repassa, dialogs);
    const auto r = g.executa([](GeracaoArquivo& g) { g.arquivo().writeLine("nada"); });
    EXPECT_TRUE(r.caminho.empty());
    EXPECT_FALSE(fs::exists(alvo));
    EXPECT_EQ(arquivosNaPasta(dir.path()), 0);
}

} // namespace
