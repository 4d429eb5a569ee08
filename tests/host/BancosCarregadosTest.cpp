// Each module library registers the 28 bank handlers when the host loads it.

#include "frame/ModuleExports.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(BancosCarregados, EachModuleLibraryRegistersTheBankHandlersAtLoad)
{
    for (const char* modulo : {"taxassess", "entrycat"}) {
        const QString arquivo = QStringLiteral(KELVO_HOST_DIR "/lib") + QString::fromUtf8(modulo) + QStringLiteral(".so");
        // As the host loads a module: its own symbols stay its own.
        void* biblioteca = dlopen(QFile::encodeName(arquivo).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(biblioteca, nullptr) << dlerror();
        auto registrada = reinterpret_cast<frame::ClasseRegistradaFn>(dlsym(biblioteca, "ClasseRegistrada"));
        ASSERT_NE(registrada, nullptr) << modulo;
        EXPECT_EQ(registrada("TbsBanco341"), 1) << modulo;
        EXPECT_EQ(registrada("TbsBanco707"), 1) << modulo;
        EXPECT_EQ(registrada("TbsBanco094"), 1) << modulo;
        EXPECT_EQ(registrada("TbsBanco999"), 0) << modulo;
        EXPECT_EQ(registrada(nullptr), 0) << modulo;
        auto libExit = reinterpret_cast<frame::LibExitFn>(dlsym(biblioteca, "LibExit"));
        ASSERT_NE(libExit, nullptr);
        libExit();
        dlclose(biblioteca);
    }
}

} // namespace
