#pragma once
// Small layouts run over a fresh private database: SQL texts given per layout folder (a folder
// inherits its base's files), a registry of the test's own, scripted dialogs and a folder for the
// files written.

#include "efd/engine/LayoutRegistry.h"
#include "efd/engine/Run.h"

#include "db/Connection.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace efdtest {

// SQL files by layout folder; a folder that lacks a file asks its base's.
class MapSqlFiles final : public efd::SqlFiles {
public:
    void base(const std::string& layout, const std::string& base) { bases_[layout] = base; }
    void file(const std::string& layout, const std::string& name, std::string text) { files_[layout][name] = std::move(text); }

    std::optional<File> resolve(std::string_view layout, std::string_view name) const override
    {
        std::string folder(layout);
        while (!folder.empty()) {
            auto f = files_.find(folder);
            if (f != files_.end()) {
                auto t = f->second.find(std::string(name));
                if (t != f->second.end())
                    return File{t->second, folder};
            }
            auto b = bases_.find(folder);
            folder = b == bases_.end() ? std::string() : b->second;
        }
        return std::nullopt;
    }

private:
    std::map<std::string, std::string> bases_;
    std::map<std::string, std::map<std::string, std::string>> files_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline efd::Step clearKeysStep()
{
    efd::Step s;
    s.kind = efd::Step::Kind::ClearKeys;
    s.name = "Limpa";
    return s;
}

// A block step; `opening` may be an empty node (block 0).
inline efd::Step blockStep(char letter, efd::Node opening, std::vector<efd::Node> body)
{
    efd::Step s;
    s.kind = efd::Step::Kind::Block;
    s.name = std::string("Bloco") + letter;
    s.block.letter = letter;
    s.block.opening = std::move(opening);
    s.block.body = std::move(body);
    return s;
}

// The steps every test layout ends with: block 9 over the count key, the commit, the notice.
inline std::vector<efd::Step> closingSteps()
{
    using namespace efd;
    Step b9;
    b9.kind = Step::Kind::Block;
    b9.name = "Bloco9";
    b9.block.letter = '9';
    b9.block.opening = node("9001", "Q_9001", 2);
    b9.block.body = {node("9900", "Q_9900", 3).notRegistered()};
    b9.block.close = Block::Close::FileEnd;
    Step commit;
    commit.kind = Step::Kind::Commit;
    commit.name = "Grava";
    Step done;
    done.kind = Step::Kind::Notice;
    done.name = "Concluido";
    done.message = "Processamento Concluído!";
    return {b9, commit, done};
}

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : conn(testDatabase.connection())
    {
        files = std::make_shared<MapSqlFiles>();
        files->file("T", "Q_9001", "SELECT '9001' REG, '0' IND_MOV FROM DUAL");
        files->file("T", "Q_9900",
                    "SELECT '9900' REG, CARACTER REG_BLC, NUMERO QTD_REG_BLC FROM KELVO.CLAUSULA_IN "
                    "WHERE CHAVE = 2 AND NUMERO > 0 ORDER BY CARACTER");
        registry = std::make_unique<efd::LayoutRegistry>(files);
    }

    std::string path(const char* name = "efd.txt") const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // Runs the layout into `target` and returns the run (for its prepares).
    efd::Run runLayout(const efd::Layout& layout, const std::string& target, efd::Inputs inputs = {},
                       efd::OptionValues options = {})
    {
        inputs.path = target;
        efd::Run r(*conn, layout, inputs, options, ui::Dialogs::instance());
        r.execute();
        return r;
    }

public:
    void exec(const std::string& sql) { testDatabase.execute(sql); }

protected:
    QTemporaryDir dir;
    testdb::TestDatabase testDatabase;
    std::shared_ptr<db::Connection> conn;
    std::shared_ptr<MapSqlFiles> files;
    std::unique_ptr<efd::LayoutRegistry> registry;
};

} // namespace efdtest
