#pragma once
// Small layouts run over a fresh private database: SQL texts given per layout folder (a folder
// inherits its base's files, and every folder sees the shared files of "T"), a registry of the
// test's own, scripted dialogs and a folder for the files written.

#include "efd/engine/LayoutParts.h"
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

// SQL files by layout folder; a folder that lacks a file asks its base's, and the last of a chain
// asks the shared folder "T" (the block-9 queries every test layout ends with).
class MapSqlFiles final : public efd::SqlFiles {
public:
    static constexpr const char* kShared = "T";

    // The base folder that the folder `layout` names.
    void base(const std::string& layout, const std::string& base) { bases_[layout] = base; }
    void file(const std::string& layout, const std::string& name, std::string text) { files_[layout][name] = std::move(text); }

    std::optional<File> resolve(std::string_view layout, std::string_view name) const override
    {
        std::string folder(layout);
        while (!folder.empty()) {
            if (auto f = fileIn(folder, name))
                return f;
            auto b = bases_.find(folder);
            folder = b == bases_.end() ? std::string() : b->second;
        }
        return fileIn(kShared, name);
    }
    bool hasFolder(std::string_view layout) const override
    {
        return files_.count(std::string(layout)) || bases_.count(std::string(layout));
    }
    std::string folderBase(std::string_view layout) const override
    {
        auto b = bases_.find(std::string(layout));
        return b == bases_.end() ? std::string() : b->second;
    }

private:
    std::optional<File> fileIn(const std::string& folder, std::string_view name) const
    {
        auto f = files_.find(folder);
        if (f == files_.end())
            return std::nullopt;
        auto t = f->second.find(std::string(name));
        if (t == f->second.end())
            return std::nullopt;
        return File{t->second, folder, {}};
    }

    std::map<std::string, std::string> bases_;
    std::map<std::string, std::map<std::string, std::string>> files_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline efd::Step clearKeysStep() { return efd::clearKeysStep("Limpa"); }

// The steps every test layout ends with: block 9 over the count key, the commit, the notice.
inline std::vector<efd::Step> closingSteps()
{
    using namespace efd;
    Block b9 = blockOf('9', node("9001", "Q_9001", 2), {node("9900", "Q_9900", 3).notRegistered()});
    b9.close = Block::Close::FileEnd;
    return {blockStep(std::move(b9)), commitStep("Grava"), noticeStep("Concluido", "Processamento Concluído!")};
}

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : conn(testDatabase.connection())
    {
        files = std::make_shared<MapSqlFiles>();
        files->file(MapSqlFiles::kShared, "Q_9001", "SELECT '9001' REG, '0' IND_MOV FROM DUAL");
        files->file(MapSqlFiles::kShared, "Q_9900",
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
