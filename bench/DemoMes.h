#pragma once
// The demo month of the benchmarks: a database of `notas` documents made by the demo generator.
// The 100,000-document month is built once per build directory (bench-demo-100000.db) and reused
// by every benchmark that reads it.

#include "database/Schema.h"
#include "database/demo/Gerador.h"
#include "db/Connection.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline void geraDemoEm(const std::string& path, int notas)
{
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    auto conn = database::openDatabase(path);
    database::demo::Opcoes o;
    o.notas = notas;
    database::demo::geraDemo(*conn, o);
}

inline std::shared_ptr<db::Connection> mesDemo()
{
    static std::shared_ptr<db::Connection> conn = [] {
        const std::string path = "bench-demo-100000.db";
        if (!std::filesystem::exists(path))
            geraDemoEm(path, 100000);
        return database::openDatabase(path);
    }();
    return conn;
}

} // namespace bench
