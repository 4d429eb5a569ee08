#include "framework/ValidaInscricao.h"

#include "framework/RotinasBanco.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace framework;

namespace {

// The tests name the folder of the library through the module-wide CaminhoDllInscricao, the built
// library's by default (the test program is no module, and nothing is copied beside it), and get
// the module's folder back afterwards.
class ValidaInscricaoTest : public ::testing::Test {
protected:
    void SetUp() override { CaminhoDllInscricao = KELVO_PASTA_DLL; }
    void TearDown() override { CaminhoDllInscricao.clear(); }

    static std::string mensagem(std::string_view inscricao, std::string_view uf)
    {
        try {
            ValidaInscricaoEstadual(inscricao, uf);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(no error)";
    }
};

std::string pastaDoPrograma()
{
    char caminho[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    std::string pasta(caminho, n > 0 ? static_cast<std::size_t>(n) : 0);
    return pasta.substr(0, pasta.rfind('/') + 1);
}

struct Estado {
    const char* uf;
    const char* valida;
    const char* invalida; // differs from the valid one in a check digit
};

// One published or worked-out number per state and the same number with a wrong check digit.
constexpr Estado kEstados[] = {
    {"AC", "0100482300112", "0100482300122"}, {"AL", "240000048", "240000049"},
    {"AM", "040170187", "040170186"},         {"AP", "030123459", "030123458"},
    {"BA", "12345663", "12345673"},           {"CE", "060000015", "060000016"},
    {"DF", "0730000100109", "0730000100119"}, {"ES", "999999990", "999999991"},
    {"GO", "109876547", "109876548"},         {"MA", "120000385", "120000384"},
    {"MG", "0623079040081", "0623079040091"}, {"MS", "285405594", "285405595"},
    {"MT", "00130000019", "00130000018"},     {"PA", "159999995", "159999994"},
    {"PB", "060000015", "060000014"},         {"PE", "032141840", "032141850"},
    {"PI", "012345679", "012345678"},         {"PR", "1234567850", "1234567860"},
    {"RJ", "99999993", "99999994"},           {"RN", "200400401", "200400402"},
    {"RO", "101625213", "101625214"},         {"RR", "240066281", "240066282"},
    {"RS", "2243658792", "2243658793"},       {"SC", "251040852", "251040853"},
    {"SE", "271234563", "271234564"},         {"SP", "110042490114", "110042491114"},
    {"TO", "29010227836", "29010227837"},
};

TEST_F(ValidaInscricaoTest, ChecksEveryStateThroughTheLibrary)
{
    for (const Estado& e : kEstados) {
        EXPECT_EQ(ValidaInscricaoEstadual(e.valida, e.uf), 0) << e.uf << " " << e.valida;
        EXPECT_EQ(ValidaInscricaoEstadual(e.invalida, e.uf), 1) << e.uf << " " << e.invalida;
    }
}

TEST_F(ValidaInscricaoTest, RemovesDotsBeforeTheCheck)
{
    EXPECT_EQ(ValidaInscricaoEstadual("251.040.852", "SC"), 0);
    EXPECT_EQ(ValidaInscricaoEstadual("110.042.490.114", "SP"), 0);
    EXPECT_EQ(ValidaInscricaoEstadual("110.042.491.114", "SP"), 1);
}

TEST_F(ValidaInscricaoTest, LoadsTheLibraryByFullPathFromTheModulesFolder)
{
    CaminhoDllInscricao.clear();
    const std::string esperado = pastaDoPrograma() + "DllInscE32.Dll";
    EXPECT_EQ(CaminhoCompletoDllInscricao(), esperado);
    // A relative folder stays inside the module's folder, never the working directory.
    CaminhoDllInscricao = "extra";
    EXPECT_EQ(CaminhoCompletoDllInscricao(), pastaDoPrograma() + "extra/DllInscE32.Dll");
    CaminhoDllInscricao = "/opt/kelvo/";
    EXPECT_EQ(CaminhoCompletoDllInscricao(), "/opt/kelvo/DllInscE32.Dll");
}

TEST_F(ValidaInscricaoTest, ReleasesTheLibraryAfterEveryCheck)
{
    ASSERT_EQ(ValidaInscricaoEstadual("251040852", "SC"), 0);
    void* aindaCarregada = dlopen(CaminhoCompletoDllInscricao().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(aindaCarregada, nullptr);
    if (aindaCarregada)
        dlclose(aindaCarregada);
}

TEST_F(ValidaInscricaoTest, IsentoExactlyIsValidWithoutTheLibrary)
{
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    CaminhoDllInscricao = vazia.path().toStdString();
    EXPECT_EQ(ValidaInscricaoEstadual("ISENTO", "SC"), 0);
    // Any other spelling is the library's to judge, so without the library it fails.
    EXPECT_EQ(mensagem("isento", "SC"), "DllInscE32.Dll Checagem Inscrição Estadual não carregada");
    EXPECT_EQ(mensagem(" ISENTO", "SC"), "DllInscE32.Dll Checagem Inscrição Estadual não carregada");
}

TEST_F(ValidaInscricaoTest, MissingLibraryRaisesItsMessage)
{
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    CaminhoDllInscricao = vazia.path().toStdString();
    EXPECT_EQ(mensagem("251040852", "SC"), "DllInscE32.Dll Checagem Inscrição Estadual não carregada");
}

TEST_F(ValidaInscricaoTest, LibraryWithoutTheEntryRaisesItsMessage)
{
    CaminhoDllInscricao = KELVO_PASTA_DLL_SEM_ENTRADA;
    EXPECT_EQ(mensagem("251040852", "SC"),
              "Entrypoint Download não encontrado em DllInscE32.Dll Checagem Inscrição Estadual");
    // Released on that path as well.
    void* aindaCarregada = dlopen(CaminhoCompletoDllInscricao().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(aindaCarregada, nullptr);
    if (aindaCarregada)
        dlclose(aindaCarregada);
}

TEST_F(ValidaInscricaoTest, PassesTheNumberWithoutDotsAndTheStateInTheWindowsCodePage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string gravacao = dir.filePath(QStringLiteral("args.txt")).toStdString();
    setenv("KELVO_INSCRICAO_GRAVACAO", gravacao.c_str(), 1);
    CaminhoDllInscricao = KELVO_PASTA_DLL_GRAVADORA;

    // The library's result comes back unchanged; hyphens, slashes and blanks stay, the state is
    // passed as it is.
    EXPECT_EQ(ValidaInscricaoEstadual(" 12.345-6/7 ção", " sc"), 7);
    unsetenv("KELVO_INSCRICAO_GRAVACAO");

    std::ifstream in(gravacao, std::ios::binary);
    const std::string recebido{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(recebido, " 12345-6/7 \xE7\xE3o\n sc\n");
}

} // namespace
