#pragma once
// The SQL of one layout: each query id resolved once to its file along the layout's chain of
// folders (or the folder a sqlFrom points it to), its fragments expanded, and for a file with
// marked blocks one text per variant of the layout. Per text it records what the validator needs:
// the parameters, the key-list keys the text reads by literal key ("CHAVE = 6") and the tables it
// reads.

#include "efd/engine/Layout.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

// Where the SQL files come from: the embedded resources of the layouts in the product, a few texts
// in tests. A layout may have a folder of its own files, which names the folder of its base (the
// nearest layout of its base chain that has a folder); a layout without one reads its base's.
// `resolve` gives the file `name` ("Q_Registro0000") as `folder` sees it, its chain of base folders
// and its fragments applied.
class SqlFiles {
public:
    struct Fragment {
        std::string folder; // the layout folder whose fragment file was expanded
        std::string name;
    };
    struct File {
        std::string text;   // fragments expanded
        std::string folder; // the layout folder that holds the file ("018")
        std::vector<Fragment> fragments; // every fragment expanded into the text
    };
    virtual ~SqlFiles() = default;
    virtual std::optional<File> resolve(std::string_view folder, std::string_view name) const = 0;
    // Whether the layout has a folder of its own.
    virtual bool hasFolder(std::string_view layout) const = 0;
    // The base folder the layout's folder names; empty for none.
    virtual std::string folderBase(std::string_view layout) const = 0;
};

struct QueryText {
    std::string variant;             // empty for a file without marked blocks
    std::string sql;
    std::vector<std::string> params; // upper case, in order of appearance
};

struct ResolvedQuery {
    std::string id;
    std::string folder;          // the layout folder that holds the file
    std::string fragmentsFrom;   // a nearer folder whose fragments change the file's text, or empty
    std::vector<QueryText> texts;         // one, or one per variant
    std::vector<int> keysRead;            // literal keys of KELVO.CLAUSULA_IN; -1: any key
    std::vector<std::string> tablesRead;  // schema-qualified names, upper case
    std::vector<SqlFiles::Fragment> fragments; // expanded into the text

    const QueryText& text(std::string_view variant = {}) const;
    bool readsKey(int key) const;
    bool readsTable(std::string_view table) const;
};

class QueryCatalog {
public:
    // Resolves every id of `ids` for layout `layout`; `sqlFrom` sends a query to another layout's
    // folder. A query without a file is left out (the validator reports it).
    static std::shared_ptr<const QueryCatalog> build(const SqlFiles& files, const std::string& layout,
                                                     const std::map<std::string, std::string>& sqlFrom,
                                                     const std::vector<SqlVariant>& variants,
                                                     const std::vector<std::string>& ids);

    const ResolvedQuery* find(std::string_view id) const;
    const ResolvedQuery& get(std::string_view id) const; // raises naming the query
    std::vector<std::string> ids() const;

    // The analysis of one text, shared with the tests.
    static std::vector<int> keysReadBy(std::string_view sql);
    static std::vector<std::string> tablesReadBy(std::string_view sql);

private:
    std::map<std::string, ResolvedQuery, std::less<>> queries_;
};

} // namespace efd
