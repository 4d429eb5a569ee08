// The state-registration check from inside the real libtaxassess.so, loaded as the host loads it:
// the library "DllInscE32.Dll" must lie beside the module in the build tree (where ./run starts the
// host), with nothing copied by the test.

#include "frame/ModuleExports.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

TEST(InscricaoNoModulo, TheRealModuleChecksThroughTheLibraryBesideIt)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(KELVO_HOST_DIR "/DllInscE32.Dll")));
    void* modulo = dlopen(KELVO_HOST_DIR "/libtaxassess.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(modulo, nullptr) << dlerror();
    auto verifica = reinterpret_cast<frame::VerificaInscricaoEstadualFn>(dlsym(modulo, "VerificaInscricaoEstadual"));
    ASSERT_NE(verifica, nullptr);
    char mensagem[256] = {};
    EXPECT_EQ(verifica("110.042.490.114", "SP", mensagem, sizeof mensagem), 0) << mensagem;
    EXPECT_EQ(verifica("110042491114", "SP", mensagem, sizeof mensagem), 1) << mensagem;
    EXPECT_EQ(verifica("0730000100109", "DF", mensagem, sizeof mensagem), 0) << mensagem;
    EXPECT_EQ(verifica("ISENTO", "MG", mensagem, sizeof mensagem), 0) << mensagem;
    EXPECT_STREQ(mensagem, "");
    auto libExit = reinterpret_cast<frame::LibExitFn>(dlsym(modulo, "LibExit"));
    ASSERT_NE(libExit, nullptr);
    libExit();
    dlclose(modulo);
}
