#pragma once
// The demo databases of the benchmarks, made by the demo generator: bench-demo-N.db in the build
// directory, one per number of documents, built once (under a temporary name first, so that an
// interrupted build is never taken for a finished one) and reused by every benchmark. The file
// is left as the generator wrote it: a benchmark that writes and keeps what it wrote works on a
// copy of its own (copiaDemo); one that only reads, or rolls its work back, may share it
// (mesDemo).

#include "database/Schema.h"
#include "database/demo/Gerador.h"
#include "db/Connection.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace bench {

inline void removeBanco(const std::string& path)
{
    for (const char* s : {"", "-wal", "-shm"})
        std::filesystem::remove(path + s);
}

// A new demo database of `notas` documents at `path` (what was there goes).
inline void geraDemoEm(const std::string& path, int notas)
{
    removeBanco(path);
    auto conn = database::openDatabase(path);
    database::demo::Opcoes o;
    o.notas = notas;
    database::demo::geraDemo(*conn, o);
}

// The file of the demo of `notas` documents, built when missing.
inline std::string arquivoDemo(int notas)
{
    const std::string path = "bench-demo-" + std::to_string(notas) + ".db";
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "building the %d-document demo...\n", notas);
        const std::string temporario = path + ".tmp";
        geraDemoEm(temporario, notas);
        std::filesystem::rename(temporario, path);
        removeBanco(temporario);
    }
    return path;
}

// The demo of `notas` documents opened once per process, for reading or for work rolled back.
inline std::shared_ptr<db::Connection> mesDemo(int notas = 100000)
{
    static std::map<int, std::shared_ptr<db::Connection>> abertos;
    auto& conn = abertos[notas];
    if (!conn)
        conn = database::openDatabase(arquivoDemo(notas));
    return conn;
}

// A copy of the demo of `notas` documents under `nome` (made again on every call), to write on.
inline std::string copiaDemo(int notas, const std::string& nome)
{
    const std::string origem = arquivoDemo(notas);
    removeBanco(nome);
    std::filesystem::copy_file(origem, nome);
    return nome;
}

} // namespace bench
