// Each module library defines no dynamic symbol but its exports: everything it links (the
// frame, the framework, the outside-service registries and contracts) stays inside it. Read
// from the libraries' dynamic symbol tables.

#include <elf.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names of the symbols an ELF64 shared object defines in its dynamic symbol table; the
// linker's own markers of the data segment apart.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string file = s.str();
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0
        || file[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(path + " is not a 64-bit ELF file");
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + eh->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr& strtab = sections[sections[i].sh_link];
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& sym = syms[k];
            if (sym.st_shndx == SHN_UNDEF || ELF64_ST_BIND(sym.st_info) == STB_LOCAL)
                continue;
            const std::string name = file.data() + strtab.sh_offset + sym.st_name;
            if (ELF64_ST_TYPE(sym.st_info) == STT_NOTYPE && (name == "__bss_start" || name == "_edata" || name == "_end"))
                continue;
            names.insert(name);
        }
    }
    return names;
}

TEST(ModuleLibraries, DefineNoDynamicSymbolButTheirExports)
{
    // The exports of frame/ModuleExports.h.
    const std::set<std::string> exports = {"DBSync", "LibExit", "ClasseRegistrada", "VerificaInscricaoEstadual",
                                           "Ex_F_ApuracaoIcmsIPI",
                                           "ex_categoria_nota_entrada"};
    for (const char* module : {"taxassess", "entrycat"}) {
        const auto names = definedDynamicSymbols(std::string(KELVO_HOST_DIR) + "/lib" + module + ".so");
        for (const std::string& n : names)
            EXPECT_TRUE(exports.count(n)) << module << " defines " << n;
        EXPECT_TRUE(names.count("DBSync") && names.count("LibExit")) << module;
    }
}

} // namespace
