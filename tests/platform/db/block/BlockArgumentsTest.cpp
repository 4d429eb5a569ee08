// Arguments of procedure calls: literals, expressions, named notation.

#include "BlockFixture.h"

using db::Value;

TEST_F(BlockTest, LiteralAndExpressionArgumentsArriveAsTheirValues)
{
    addRecorder("KELVO.PKG_TESTE.RECEBE", 1, 1);
    conn->setUser("FISCAL02");
    const auto data = base::DateTime::fromParts(2024, 5, 17, 13, 45, 10);
    struct Case {
        const char* argument;
        Value expected;
    };
    const Case cases[] = {
        {"1", Value(std::int64_t{1})},
        {"-2", Value(std::int64_t{-2})},
        {"+3", Value(std::int64_t{3})},
        {"2.5", Value(2.5)},
        {"-0.25", Value(-0.25)},
        {"1E3", Value(1000.0)},
        {"'texto'", Value("texto")},
        {"'it''s'", Value("it's")},
        {"'Operação'", Value("Operação")},
        {"''", Value()},
        {"NULL", Value()},
        {"null", Value()},
        {"TRUE", Value(true)},
        {"false", Value(false)},
        {"USER", Value("FISCAL02")},
        {":n", Value(7)},
        {":N", Value(7)},
        {":vazio", Value()},
        {"2 * :n + 1", Value(15)},
        {"TRUNC(19.99 * 3, 2)", Value(59.97)},
        {"'a' || :t", Value("ab")},
        {"NVL(:nulo, 'vazio')", Value("vazio")},
        {"TRUNC(:d)", Value(base::DateTime::fromParts(2024, 5, 17))},
        {"(3)", Value(3)},
    };
    for (const Case& c : cases) {
        calls.clear();
        run(std::string("BEGIN KELVO.PKG_TESTE.RECEBE(") + c.argument + "); END;",
            {{"n", Value(7)}, {"t", Value("b")}, {"nulo", Value()}, {"d", Value(data)}, {"vazio", Value("")}});
        ASSERT_EQ(calls.size(), 1u) << c.argument;
        ASSERT_EQ(calls[0].size(), 1u) << c.argument;
        const Value& got = calls[0][0];
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.argument;
        if (c.expected.kind() == db::Kind::DateTime) {
            EXPECT_EQ(got.toDateTime(), c.expected.toDateTime()) << c.argument;
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.argument << " gave " << got.toString();
    }
}

TEST_F(BlockTest, NumberLiteralsKeepIntegersExact)
{
    addRecorder("KELVO.PKG_TESTE.RECEBE", 2, 2);
    run("BEGIN KELVO.PKG_TESTE.RECEBE(9007199254740993, 0.1); END;");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0].kind(), db::Kind::Int64);
    EXPECT_EQ(calls[0][0].toInt64(), 9007199254740993LL);
    EXPECT_EQ(calls[0][1].toDouble(), 0.1);
}

TEST_F(BlockTest, SysdateArgumentIsTheServerClock)
{
    addRecorder("KELVO.PKG_TESTE.RECEBE", 1, 1);
    conn->setClockOffsetMs(-3LL * 3600 * 1000);
    const auto expected = conn->sysdate();
    run("BEGIN KELVO.PKG_TESTE.RECEBE(sysdate); END;");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0][0].kind(), db::Kind::DateTime);
    EXPECT_NEAR(calls[0][0].toDateTime().toDays(), expected.toDays(), 2.0 / 86400);
}

TEST_F(BlockTest, NamedNotationMapsThroughTheDeclaredArgumentNames)
{
    addRecorder("KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDEINFRA", 5, 6,
                {"codigo_empresa", "p_data_inicio", "p_data_fim", "p_id_apuracao_icms", "p_id_apuracao_parcial",
                 "p_data_vencimento"});
    const auto inicio = base::DateTime::fromParts(2024, 1, 1);
    const auto fim = base::DateTime::fromParts(2024, 1, 31);
    const auto vencimento = base::DateTime::fromParts(2024, 2, 20);
    const Params params = {{"empresa", Value(1.0)},  {"inicio", Value(inicio)},   {"fim", Value(fim)},
                           {"apuracao", Value(9.0)}, {"parcial", Value(0.0)}, {"vencimento", Value(vencimento)}};

    run("BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(p_data_vencimento => :vencimento, "
        "P_ID_APURACAO_PARCIAL => :parcial, p_id_apuracao_icms => :apuracao, p_data_fim => :fim, "
        "p_data_inicio => :inicio, codigo_empresa => :empresa); END;",
        params);
    // Positional first, then named, as the language allows.
    run("BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:empresa, :inicio, "
        "p_id_apuracao_parcial => 0, p_id_apuracao_icms => :apuracao, p_data_fim => :fim); END;",
        params);

    ASSERT_EQ(calls.size(), 2u);
    const std::vector<Value> full = {Value(1.0), Value(inicio), Value(fim), Value(9.0), Value(0.0), Value(vencimento)};
    EXPECT_EQ(calls[0], full);
    // The optional last argument was not given: the procedure gets the five it was called with.
    EXPECT_EQ(calls[1], std::vector<Value>(full.begin(), full.begin() + 5));
}

TEST_F(BlockTest, CallsThatDoNotFitTheProcedureAreRefusedBeforeRunning)
{
    addRecorder("KELVO.PKG_TESTE.NOMEADO", 2, 3, {"p_a", "p_b", "p_c"});
    addRecorder("KELVO.PKG_TESTE.SEM_NOMES", 1, 1);
    conn->routines().addFunction("KELVO.PKG_TESTE.FUNCAO", 0, 0,
                                 [](db::Connection&, const std::vector<Value>&) { return Value(1); });
    struct Case {
        const char* block;
        const char* message;
    };
    const Case cases[] = {
        {"BEGIN KELVO.PKG_TESTE.NADA(1); END;", "unknown procedure KELVO.PKG_TESTE.NADA"},
        {"BEGIN kelvo.pkg_teste.nada; END;", "unknown procedure KELVO.PKG_TESTE.NADA"},
        {"BEGIN KELVO.PKG_TESTE.FUNCAO; END;", "KELVO.PKG_TESTE.FUNCAO is a function, not a procedure"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(p_x => 1, p_a => 2); END;", "has no argument named P_X"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(p_a => 1); END;", "declares no argument names"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(p_a => 1, 2); END;", "a positional argument follows a named one"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(1, p_a => 2); END;", "is given twice"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(p_b => 2); END;", "lacks the argument 1 (P_A)"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(1); END;", "takes at least 2 argument(s); the call gives 1"},
        {"BEGIN KELVO.PKG_TESTE.NOMEADO(1, 2, 3, 4); END;", "takes at most 3 argument(s); the call gives 4"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(:nada); END;", "no value was given for the bind variable :NADA"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(v_total); END;", "unknown name V_TOTAL as an argument"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(kelvo.pkg_teste.c_limite); END;",
         "unknown name KELVO.PKG_TESTE.C_LIMITE as an argument"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(1,); END;", "an argument of KELVO.PKG_TESTE.SEM_NOMES is missing"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(1; END;", "the argument list of KELVO.PKG_TESTE.SEM_NOMES is not closed"},
        {"BEGIN KELVO.PKG_TESTE.SEM_NOMES(1) END;", "';' is expected after the call of KELVO.PKG_TESTE.SEM_NOMES"},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf(c.block);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.block << "\n -> " << message;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(BlockTest, ParameterlessFunctionAsArgumentIsComputed)
{
    addRecorder("KELVO.PKG_TESTE.RECEBE", 1, 1);
    // The package's function, which the SQL runs where the SQL runs (on a server, the server's).
    run("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(12); END;");
    run("BEGIN KELVO.PKG_TESTE.RECEBE(KELVO.PKG_KELVO.GET_EMPRESA); END;");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], Value(12));
}
