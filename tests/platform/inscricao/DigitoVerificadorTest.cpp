#include "inscricao/Inscricao.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Posicoes {
    const char* uf;
    const char* numero;
    std::vector<std::size_t> digitosVerificadores;
};

void PrintTo(const Posicoes& p, std::ostream* os)
{
    *os << p.uf << " " << p.numero;
}

// One valid number per state and form, with the places of its check digits. In each place exactly
// one of the ten digits may stand: a rule that accepted two, or none, would be a wrong rule.
const std::vector<Posicoes> numeros = {
    {"AC", "0100482300112", {11, 12}},
    {"AL", "240000048", {8}},
    {"AP", "030123459", {8}},
    {"AP", "030178781", {8}},
    {"AM", "040170187", {8}},
    {"BA", "12345663", {6, 7}},
    {"BA", "94580747", {6, 7}},
    {"BA", "100000306", {7, 8}},
    {"BA", "264538385", {7, 8}},
    {"CE", "060000015", {8}},
    {"DF", "0730000100109", {11, 12}},
    {"ES", "999999990", {8}},
    {"GO", "109876547", {8}},
    {"GO", "101149451", {8}},
    {"MA", "120000385", {8}},
    {"MT", "00130000019", {10}},
    {"MT", "130000019", {8}},
    {"MS", "285405594", {8}},
    {"MG", "0623079040081", {11, 12}},
    {"PA", "159999995", {8}},
    {"PB", "060000015", {8}},
    {"PR", "1234567850", {8, 9}},
    {"PE", "032141840", {7, 8}},
    {"PE", "18100100000049", {13}},
    {"PI", "012345679", {8}},
    {"RJ", "99999993", {7}},
    {"RN", "200400401", {8}},
    {"RN", "2000400400", {9}},
    {"RS", "2243658792", {9}},
    {"RO", "101625213", {8}},
    {"RO", "00000000625213", {13}},
    {"RR", "240066281", {8}},
    {"SC", "251040852", {8}},
    {"SP", "110042490114", {8, 11}},
    {"SP", "P011004243002", {9}},
    {"SE", "271234563", {8}},
    {"TO", "29010227836", {10}},
    {"TO", "290227836", {8}},
};

class DigitoVerificador : public testing::TestWithParam<Posicoes> {};

TEST_P(DigitoVerificador, AcceptsExactlyOneDigitInEachCheckPlace)
{
    const Posicoes& p = GetParam();
    ASSERT_TRUE(inscricao::valida(p.numero, p.uf)) << p.numero;
    for (std::size_t posicao : p.digitosVerificadores) {
        std::string aceitos;
        for (char d = '0'; d <= '9'; ++d) {
            std::string numero = p.numero;
            numero[posicao] = d;
            if (inscricao::valida(numero, p.uf))
                aceitos.push_back(d);
        }
        EXPECT_EQ(aceitos, std::string(1, p.numero[posicao])) << p.uf << " " << p.numero << " place " << posicao;
    }
}

INSTANTIATE_TEST_SUITE_P(Estados, DigitoVerificador, testing::ValuesIn(numeros),
                         [](const testing::TestParamInfo<Posicoes>& info) {
                             std::string nome = std::string(info.param.uf) + "_";
                             for (char c : std::string(info.param.numero))
                                 nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return nome;
                         });

// The digits of an SP rural producer number after its check digit are no check digits.
TEST(DigitoVerificador, IgnoresDigitsAfterCheckDigitOfSpRuralProducer)
{
    for (const char* numero : {"P011004243000", "P011004243999", "P011004243123"})
        EXPECT_TRUE(inscricao::valida(numero, "SP")) << numero;
}

// Swapping two neighbouring digits of the base is the typing error a check digit is there for.
TEST(DigitoVerificador, RefusesSwappedNeighbourDigits)
{
    const std::vector<std::pair<const char*, const char*>> trocados = {
        {"SP", "101042490114"}, {"MG", "0632079040081"}, {"PR", "1324567850"},
        {"RS", "2423658792"},   {"BA", "21345663"},      {"AC", "0100842300112"},
    };
    for (const auto& [uf, numero] : trocados)
        EXPECT_FALSE(inscricao::valida(numero, uf)) << uf << " " << numero;
}

}
