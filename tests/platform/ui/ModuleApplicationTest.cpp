/*
 * Checks how ModuleApplication creates, owns, finds and frees forms and data modules that are
 * reached through global pointers. createForm constructs the object, stores it in the global and
 * then runs its create handler, so the handler can already use the global. Each way of losing an
 * object, be it a failed creation, freeForm, release or shutdown, must also clear the global that
 * points to it. The test classes make this visible through a destruction counter and a log of
 * create and destroy entries.
 */
#include "ui/Form.h"
#include "ui/ModuleApplication.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class RecordingForm;
// Passed by reference to createForm, which writes it. It holds the newest form, so a second
// creation replaces the pointer although the first form stays owned.
RecordingForm* F_Recording = nullptr;

// A form whose create handler looks at its own global, as the assessment list's detail form does.
class RecordingForm : public ui::Form {
public:
    explicit RecordingForm(bool failInCreate = false) : ui::Form(u"F_Recording"_s)
    {
        // Assigned in the constructor but run later by createForm, so a throw from here concerns a
        // fully built form that has to be destroyed again. failInCreate is captured by value
        // because the parameter is gone by then.
        onCreate = [this, failInCreate] {
            globalSeenInCreate = F_Recording;
            if (failInCreate)
                throw std::runtime_error("falha na criação");
        };
    }
    ~RecordingForm() override { ++destroyed; }

    RecordingForm* globalSeenInCreate = nullptr;
    // Shared by all instances, so the count survives the form that raised it; SetUp puts it back
    // to 0 for each test.
    static int destroyed;
};
int RecordingForm::destroyed = 0;

class ThrowingConstructorForm : public ui::Form {
public:
    explicit ThrowingConstructorForm(bool fail) : ui::Form(u"F_Throwing"_s)
    {
        // A throw here means the object never finished construction: there is no form to own and
        // no create handler to run, unlike the failure in RecordingForm.
        if (fail)
            throw std::runtime_error("construtor falhou");
    }
};
ThrowingConstructorForm* F_Throwing = nullptr;

// A data module: a plain QObject whose create handler is formCreate().
class DataModule : public QObject {
public:
    // The log is borrowed, and the destructor still writes to it. It must outlive the module,
    // which is why the tests declare the vector before the application.
    explicit DataModule(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~DataModule() override { log_->push_back("destroy " + name_); }
    void formCreate() { log_->push_back("create " + name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};
DataModule* DM_First = nullptr;
DataModule* DM_Second = nullptr;
DataModule* DM_Third = nullptr;

class ModuleApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingForm::destroyed = 0;
        F_Recording = nullptr;
    }
};

TEST_F(ModuleApplicationTest, CreateFormStoresGlobalBeforeCreateHandlerRuns)
{
    ui::ModuleApplication app;
    RecordingForm* form = app.createForm(F_Recording);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(F_Recording, form);
    EXPECT_EQ(form->globalSeenInCreate, form);
    EXPECT_TRUE(app.owns(form));
}

TEST_F(ModuleApplicationTest, FailingCreateHandlerClearsGlobalDestroysFormAndPropagates)
{
    ui::ModuleApplication app;
    RecordingForm* previous = app.createForm(F_Recording);
    ASSERT_EQ(F_Recording, previous);

    EXPECT_THROW(app.createForm(F_Recording, true), std::runtime_error);
    // The global ends up null and does not return to the previous form, even though that form is
    // still alive. The single destruction counted is that of the second form.
    EXPECT_EQ(F_Recording, nullptr);
    EXPECT_EQ(RecordingForm::destroyed, 1);
    EXPECT_EQ(app.ownedCount(), 1u) << "the earlier form stays owned";
}

TEST_F(ModuleApplicationTest, ThrowingConstructorClearsGlobal)
{
    ui::ModuleApplication app;
    app.createForm(F_Throwing, false);
    ASSERT_NE(F_Throwing, nullptr);
    EXPECT_THROW(app.createForm(F_Throwing, true), std::runtime_error);
    EXPECT_EQ(F_Throwing, nullptr);
    EXPECT_EQ(app.ownedCount(), 1u);
}

TEST_F(ModuleApplicationTest, ShutdownFreesOwnedObjectsNewestFirst)
{
    std::vector<std::string> log;
    {
        ui::ModuleApplication app;
        app.createForm(DM_First, &log, "first");
        app.createForm(DM_Second, &log, "second");
        app.createForm(DM_Third, &log, "third");
        app.shutdown();
        EXPECT_EQ(app.ownedCount(), 0u);
    }
    const std::vector<std::string> expected{"create first",   "create second", "create third",
                                            "destroy third",  "destroy second", "destroy first"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(DM_First, nullptr);
    EXPECT_EQ(DM_Third, nullptr);
}

TEST_F(ModuleApplicationTest, FreeingOneFormClearsItsGlobalAndSkipsItAtShutdown)
{
    std::vector<std::string> log;
    ui::ModuleApplication app;
    app.createForm(DM_First, &log, "first");
    app.createForm(DM_Second, &log, "second");
    // Freed out of order, so "destroy first" is logged before the shutdown. A second entry for it
    // would mean that shutdown still held the freed module.
    app.freeForm(DM_First);
    EXPECT_EQ(DM_First, nullptr);
    app.shutdown();
    const std::vector<std::string> expected{"create first", "create second", "destroy first", "destroy second"};
    EXPECT_EQ(log, expected);
}

TEST_F(ModuleApplicationTest, ReleasedFormIsFreedLaterAndItsGlobalCleared)
{
    ui::ModuleApplication app;
    RecordingForm* form = app.createForm(F_Recording);
    form->release();
    EXPECT_EQ(F_Recording, form) << "release defers the destruction";
    // Delivers the pending deferred deletions by hand, since no event loop runs in the test. Until
    // this call the form exists and the global still points to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(RecordingForm::destroyed, 1);
    EXPECT_EQ(F_Recording, nullptr);
    EXPECT_EQ(app.ownedCount(), 0u);
}

TEST_F(ModuleApplicationTest, ReferenceByFormNameFindsTheNewestFormsComponent)
{
    ui::ModuleApplication app;
    RecordingForm* older = app.createForm(F_Recording);
    // A child of the form, found by its object name. The older and the newer form both get a child
    // with the same name, so the result shows which form was searched.
    auto* olderSource = new QObject(older);
    olderSource->setObjectName(u"DS_MainTable"_s);
    RecordingForm* newer = app.createForm(F_Recording);
    auto* newerSource = new QObject(newer);
    newerSource->setObjectName(u"DS_MainTable"_s);

    EXPECT_EQ(app.resolve(u"F_Recording.DS_MainTable"_s), newerSource);
    EXPECT_EQ(app.resolve(u"F_Recording"_s), newer);
    EXPECT_EQ(app.resolve(u"F_Recording.DS_Outra"_s), nullptr);
    EXPECT_EQ(app.resolve(u"F_Outro.DS_MainTable"_s), nullptr);
    // The global points to the newer form, so that is the one freed. The same reference must then
    // lead to the component of the older form.
    app.freeForm(F_Recording);
    EXPECT_EQ(app.resolve(u"F_Recording.DS_MainTable"_s), olderSource);
}

TEST_F(ModuleApplicationTest, HandleFlagAndCurrentFormRecord)
{
    ui::ModuleApplication app;
    EXPECT_FALSE(app.handleAllocated());
    app.createHandle();
    EXPECT_TRUE(app.handleAllocated());

    // Built directly and not through createForm: showing a form is enough to make it the current
    // one.
    RecordingForm form;
    form.show();
    EXPECT_EQ(ui::ModuleApplication::instance().currentFormName(), u"F_Recording"_s);
    form.hide();
}

} // namespace
