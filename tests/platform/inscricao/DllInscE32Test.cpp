/*
 * Loads the built library at run time and calls its entry point by name, as a host program would,
 * so nothing here links against it. The tests open their own handle with carrega, stop if it is
 * null, look up ConsisteInscricaoEstadual with dlsym and compare the int it returns: 0 for
 * accepted, 1 for refused. The function pointer is valid only while the Biblioteca it came from is
 * alive, so both stay in the same scope.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

using Consiste = int (*)(const char*, const char*);

// unique_ptr skips its deleter for a null pointer, so a failed dlopen never reaches dlclose.
struct Fecha {
    void operator()(void* handle) const { dlclose(handle); }
};

using Biblioteca = std::unique_ptr<void, Fecha>;

// The built library, loaded the way the system loads it: by file name, at every check.
Biblioteca carrega()
{
    // RTLD_NOW resolves undefined functions while loading, so a missing dependency fails here and
    // not in the middle of a later call.
    Biblioteca biblioteca(dlopen(KELVO_INSCRICAO_DLL, RTLD_NOW | RTLD_LOCAL));
    // The failure is non-fatal because ASSERT macros need a void function; the caller gets the
    // null handle and has to stop by itself.
    if (!biblioteca)
        ADD_FAILURE() << "cannot load " << KELVO_INSCRICAO_DLL << ": " << dlerror();
    return biblioteca;
}

TEST(DllInscE32, HasTheFileNameTheSystemLoads)
{
    const std::string caminho = KELVO_INSCRICAO_DLL;
    EXPECT_TRUE(caminho.ends_with("/DllInscE32.Dll")) << caminho;
}

TEST(DllInscE32, ReturnsZeroForValidAndOneForInvalid)
{
    const Biblioteca biblioteca = carrega();
    ASSERT_TRUE(biblioteca);
    const auto consiste = reinterpret_cast<Consiste>(dlsym(biblioteca.get(), "ConsisteInscricaoEstadual"));
    ASSERT_NE(consiste, nullptr) << dlerror();

    EXPECT_EQ(consiste("110042490114", "SP"), 0);
    EXPECT_EQ(consiste("110042490115", "SP"), 1);
    EXPECT_EQ(consiste("P-01100424.3/002", "SP"), 0);
    EXPECT_EQ(consiste("0623079040081", "MG"), 0);
    EXPECT_EQ(consiste("062307904/0081", "MG"), 0);
    EXPECT_EQ(consiste("251040852", "SC"), 0);
    EXPECT_EQ(consiste("isento", "SC"), 0);
    EXPECT_EQ(consiste("251040852", "XX"), 1);
    EXPECT_EQ(consiste("", "SC"), 1);
    EXPECT_EQ(consiste("25104085\xE9", "SC"), 1);
}

TEST(DllInscE32, TreatsNullArgumentsAsInvalid)
{
    const Biblioteca biblioteca = carrega();
    ASSERT_TRUE(biblioteca);
    const auto consiste = reinterpret_cast<Consiste>(dlsym(biblioteca.get(), "ConsisteInscricaoEstadual"));
    ASSERT_NE(consiste, nullptr) << dlerror();
    EXPECT_EQ(consiste(nullptr, "SC"), 1);
    EXPECT_EQ(consiste("251040852", nullptr), 1);
}

TEST(DllInscE32, ExportsOnlyTheEntryPoint)
{
    const Biblioteca biblioteca = carrega();
    ASSERT_TRUE(biblioteca);
    EXPECT_NE(dlsym(biblioteca.get(), "ConsisteInscricaoEstadual"), nullptr);
    // Itanium-mangled names of inscricao::valida and inscricao::estados::sp. They encode the
    // parameter types, so a changed signature needs a new string here.
    EXPECT_EQ(dlsym(biblioteca.get(), "_ZN9inscricao6validaESt17basic_string_viewIcSt11char_traitsIcEES3_"), nullptr);
    EXPECT_EQ(dlsym(biblioteca.get(), "_ZN9inscricao7estados2spESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
}

TEST(DllInscE32, AnswersTheSameAcrossRepeatedLoadAndRelease)
{
    // The handle closes at the end of each pass, before the next dlopen.
    for (int vez = 0; vez < 20; ++vez) {
        const Biblioteca biblioteca = carrega();
        ASSERT_TRUE(biblioteca);
        const auto consiste = reinterpret_cast<Consiste>(dlsym(biblioteca.get(), "ConsisteInscricaoEstadual"));
        ASSERT_NE(consiste, nullptr);
        EXPECT_EQ(consiste("0730000100109", "DF"), 0);
        EXPECT_EQ(consiste("0730000100108", "DF"), 1);
    }
}

}
