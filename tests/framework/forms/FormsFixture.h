#pragma once
// The test's database (testdb::TestDatabase, on the backend of the run) behind the name
// "Data_Base", with a few companies to look up, and the scripted dialog service for the modal runs.

#include "db/Connection.h"
#include "db/Database.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The look-up of the companies addCompanies() writes.
inline const std::string kEmpresas = "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA";

class FormsFixture : public ::testing::Test {
protected:
    void addCompany(int code, const std::string& name)
    {
        conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :N)",
                      {{"C", db::Value(code)}, {"N", db::Value(name)}});
    }
    void addCompanies()
    {
        addCompany(1, "Alfa Comércio Ltda");
        addCompany(2, "Beta D'Ávila Indústria");
        addCompany(3, "Gama Alimentos");
        addCompany(4, "Alfaiataria Delta");
    }

    testdb::TestDatabase t;
    std::shared_ptr<db::Connection> conn = t.connection();
    db::Database& database = t.database();
};
