// The checks every registered layout passes, one instance per layout code: registering a layout
// brings them. It resolves; its printed manifest is the reviewed one; every statement it resolved
// prepares against the schema (on each backend) and selects the fields its node writes and every
// column the layout reads of its rows; every file and fragment of its SQL folder is used; and its
// folder names the folder of its base.

#include "efd/engine/ColumnNeeds.h"
#include "efd/engine/Manifest.h"
#include "efd/layouts/Layouts.h"

#include "db/SqlSet.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"
#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace efd;

namespace {

class LayoutChecks : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& code() const { return GetParam(); }
};

TEST_P(LayoutChecks, ResolvesAndItsManifestIsTheReviewedOne)
{
    const Layout* l = nullptr;
    ASSERT_NO_THROW(l = &layout(code()));
    EXPECT_TRUE(testsupport::matchesGolden(manifest(*l), "efd/manifest/" + code() + ".tsv"));
}

TEST_P(LayoutChecks, EveryStatementPreparesWithTheFieldsAndColumnsTheLayoutReads)
{
    testdb::TestDatabase db;
    const Layout& l = layout(code());
    const auto needs = columnNeedsOf(l);
    for (const std::string& id : l.sql->ids()) {
        SCOPED_TRACE(id);
        const auto need = needs.find(id);
        for (const QueryText& t : l.sql->get(id).texts) {
            SCOPED_TRACE(t.variant);
            try {
                db::Statement st(db.conn(), t.sql);
                std::vector<std::string> columns;
                for (int i = 0; i < st.columnCount(); ++i)
                    columns.push_back(st.columnName(i));
                if (need != needs.end())
                    for (const std::string& f : columnFaults(l, need->second, id, columns))
                        ADD_FAILURE() << f;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

TEST_P(LayoutChecks, EveryFileAndFragmentOfItsFolderIsUsed)
{
    const Layout& l = layout(code());
    const db::SqlSet* set = db::SqlSet::tryGet("efd/" + code());
    if (!set) {
        EXPECT_NE(l.sqlFolder, code()) << "a layout without a folder reads its base's";
        return;
    }
    // Used by this layout or by one that reads through its folder.
    std::vector<std::string> statements, fragments;
    for (const std::string& c : layouts().codes()) {
        const Layout& reader = layout(c);
        for (const std::string& id : reader.sql->ids()) {
            const ResolvedQuery& q = reader.sql->get(id);
            if (q.folder == code())
                statements.push_back(id);
            for (const SqlFiles::Fragment& f : q.fragments)
                if (f.folder == code())
                    fragments.push_back(f.name);
        }
    }
    for (const std::string& name : set->ownStatements())
        EXPECT_NE(std::find(statements.begin(), statements.end(), name), statements.end())
            << set->folder() << "/" << name << ".sql is used by no node of any layout";
    for (const std::string& name : set->ownFragments())
        EXPECT_NE(std::find(fragments.begin(), fragments.end(), name), fragments.end())
            << set->folder() << "/_fragments/" << name << ".sql is included by no statement any layout uses";
}

TEST_P(LayoutChecks, ItsSqlFolderNamesTheFolderOfItsBase)
{
    const std::string& base = layouts().baseOf(code());
    const db::SqlSet* set = db::SqlSet::tryGet("efd/" + code());
    if (!set) {
        ASSERT_FALSE(base.empty()) << "a root layout has a folder of its own";
        return;
    }
    // The nearest layout set of its chain; the writers' shared sets may stand between.
    const db::SqlSet* named = set->base();
    while (named && named->name().rfind("efd/", 0) != 0)
        named = named->base();
    const std::string expected = base.empty() ? std::string() : "efd/" + layouts().sqlFolderOf(base);
    EXPECT_EQ(named ? named->name() : std::string(), expected) << "layout " << code() << ", base " << base;
}

INSTANTIATE_TEST_SUITE_P(Registered, LayoutChecks, ::testing::ValuesIn(efd::layouts().codes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "Layout" + info.param; });

} // namespace
