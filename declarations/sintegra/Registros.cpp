/*
 * Builds the fixed-width layouts of the Sintegra records from chains of calls. Each chain in monta
 * fills a Campos, which derives a field's name and start position from the fields appended before
 * it; layout then turns the list into a RecordLayout of kTamanho characters. The widths of a
 * chain, constants and blanks included, must therefore add up to 126. registros builds the table
 * at its first call and hands out the same constant object from then on.
 */
#include "declarations/sintegra/Registros.h"

#include <string>
#include <utility>

namespace declaracoes::sintegra {

namespace {

using textfile::Field;
using textfile::RecordLayout;

// The fields of one record in the layout's order, each at the position after the one before.
class Campos {
public:
    // A fixed text ("50", zeros, blanks).
    Campos& fixo(std::string valor)
    {
        // Measured before the move below empties valor, and in characters rather than bytes, so
        // that an accented constant takes the width it has in the record.
        const int largura = static_cast<int>(caracteres(valor));
        return add(Field::constant(nome(), inicio_, largura, std::move(valor)), largura);
    }
    Campos& brancos(int largura) { return fixo(std::string(static_cast<std::size_t>(largura), ' ')); }
    Campos& zeros(int largura) { return fixo(std::string(static_cast<std::size_t>(largura), '0')); }
    // An identifier or a code: left-aligned, blank-filled, refused when longer.
    Campos& texto(int largura, bool opcional = false)
    {
        Field f = Field::text(nome(), inicio_, largura);
        if (opcional)
            f.optional();
        return add(std::move(f), largura);
    }
    // A name, city, address or description that the layout cuts to its width.
    Campos& cortado(int largura) { return add(Field::text(nome(), inicio_, largura).cut().optional(), largura); }
    // Digits with zeros on the left, refused when longer.
    Campos& digitos(int largura) { return add(Field::digits(nome(), inicio_, largura), largura); }
    // An amount with implied decimals, rounded to them; a negative amount is refused.
    Campos& valor(int largura, int decimais = 2)
    {
        // The width includes the implied decimals: valor(4) holds 18.50 as 1850 and has no room
        // for 100.00, which needs five digits.
        return add(Field::amount(nome(), inicio_, largura, decimais).round(), largura);
    }
    // A date; an optional one is blanks when there is none.
    Campos& data(bool opcional = false, const char* formato = "YYYYMMDD")
    {
        Field f = Field::date(nome(), inicio_, formato);
        if (opcional)
            f.optional().fill(' ');
        // The format's length is the field's width: YYYYMMDD takes 8 positions, and the YYYYMM of
        // records 88 01 and 88 02 takes 6.
        const int largura = static_cast<int>(std::string(formato).size());
        return add(std::move(f), largura);
    }
    // Moves the fields out, so a Campos is spent after this call and must not be extended or
    // turned into a second layout.
    RecordLayout layout(const std::string& tipo) { return RecordLayout("Sintegra, registro " + tipo, kTamanho, std::move(f_)); }

private:
    static std::size_t caracteres(const std::string& s)
    {
        std::size_t n = 0;
        // Skips UTF-8 continuation bytes, which have the form 10xxxxxx. In "Saídas" the í is 0xC3
        // 0xAD, and 0xAD masked with 0xC0 gives 0x80, so seven bytes count as six characters.
        for (unsigned char c : s)
            n += (c & 0xC0) != 0x80;
        return n;
    }
    std::string nome() const
    {
        // Constants and blanks take a number too: in record 61 the two blank fields are CAMPO02
        // and CAMPO03, so the date is CAMPO04. Inserting a field renames those after it, which
        // code that fills the record by name has to follow.
        const std::string n = std::to_string(f_.size() + 1);
        return (n.size() < 2 ? "CAMPO0" : "CAMPO") + n;
    }
    Campos& add(Field f, int largura)
    {
        // The caller built f from the old field count and inicio_; both move on here for the next
        // field. In record 61 the first three fields take 2 + 14 + 14 positions, so the date
        // starts at 31.
        f_.push_back(std::move(f));
        inicio_ += largura;
        return *this;
    }
    std::vector<Field> f_;
    int inicio_ = 1;
};

// The first three fields of both records 90 and of the no-movement records: the type, then the
// company's CNPJ and registration.
Campos empresa90()
{
    Campos c;
    c.fixo("90").texto(14).texto(14);
    return c;
}

RecordLayout semMovimento(const char* subtipo, const char* texto)
{
    std::string t(texto);
    // resize counts bytes, which equal characters here because both texts passed in are plain
    // ASCII: the 25 of the entries text get 9 blanks, the 23 of the exits text get 11.
    t.resize(34, ' ');
    return Campos().fixo("88").fixo(subtipo).texto(14).texto(14).fixo(t).brancos(59).layout(std::string("88 ") + subtipo);
}

Registros monta()
{
    // The record types are split over two records 90. After 30 positions of heading, the first
    // holds nine pairs of a type and an 8-digit number, 10 positions each, and closes with 6
    // characters; the second holds seven pairs and closes with 26. Both end at 126 with the "2" in
    // the last position.
    Campos r90a = empresa90();
    for (const char* tipo : {"50", "51", "53", "54", "60", "61", "70", "71", "74"})
        r90a.fixo(tipo).digitos(8);
    r90a.fixo("     2");
    Campos r90b = empresa90();
    for (const char* tipo : {"75", "76", "77", "85", "86", "88", "99"})
        r90b.fixo(tipo).digitos(8);
    r90b.fixo(std::string(25, ' ') + "2");
    // The í makes this text 33 bytes but 32 characters, so its two blanks are added by hand; a
    // resize to 34 would leave it one character short.
    std::string semGrf("Sem Movimento de Entradas/Saídas");
    semGrf += std::string(34 - 32, ' ');

    // Initialised by position, so the entries must follow the member order of Registros. All
    // members have the same type, and two swapped entries would compile and silently exchange
    // their layouts. To check a chain, add its widths, as for record 10: 2 + 14 + 14 + 35 + 30 + 2
    // + 10 + 8 + 8 + 1 + 1 + 1 = 126.
    return Registros{
        Campos().fixo("10").texto(14).texto(14).cortado(35).cortado(30).texto(2).digitos(10).data().data()
            .fixo("3").digitos(1).digitos(1).layout("10"),
        Campos().fixo("11").cortado(34).fixo("00000").cortado(22).cortado(15).cortado(8).cortado(28).digitos(12)
            .layout("11"),
        Campos().fixo("50").digitos(14).texto(14).data().texto(2).digitos(2).texto(3).digitos(6).digitos(4)
            .texto(1).valor(13).valor(13).valor(13).valor(13).valor(13).valor(4).texto(1).layout("50"),
        Campos().fixo("51").digitos(14).texto(14).data().texto(2).texto(3).digitos(6).digitos(4)
            .valor(13).valor(13).valor(13).valor(13).brancos(20).texto(1).layout("51"),
        Campos().fixo("53").digitos(14).texto(14).data().texto(2).digitos(2).texto(3).digitos(6).digitos(4)
            .texto(1).valor(13).valor(13).zeros(13).texto(1).brancos(30).layout("53"),
        Campos().fixo("54").digitos(14).digitos(2).texto(3).digitos(6).digitos(4).texto(3).digitos(3)
            .texto(14, true).valor(11, 3).valor(12).valor(12).valor(12).valor(12).valor(12).valor(4).layout("54"),
        Campos().fixo("61").brancos(14).brancos(14).data().fixo("02").texto(3).brancos(2).digitos(6).digitos(6)
            .valor(13).valor(13).valor(12).valor(13).valor(13).valor(4).brancos(1).layout("61"),
        Campos().fixo("70").digitos(14).texto(14, true).data().texto(2, true).digitos(2).texto(1, true)
            .texto(2, true).digitos(6).digitos(4).valor(13).valor(14).valor(14).valor(14).valor(14).digitos(1)
            .texto(1).layout("70"),
        Campos().fixo("71").digitos(14).texto(14).data().texto(2).fixo("08").texto(1, true).texto(2, true)
            .digitos(6).texto(2).digitos(14).texto(14).data(true).digitos(2).texto(3, true).digitos(6)
            .valor(14).brancos(12).layout("71"),
        Campos().fixo("74").data().texto(14, true).valor(13, 3).valor(13).fixo("1").zeros(14).brancos(14)
            .brancos(2).brancos(45).layout("74"),
        Campos().fixo("75").data().data().texto(14, true).texto(8, true).cortado(53).cortado(6).valor(5)
            .valor(4).valor(5).valor(13).layout("75"),
        Campos().fixo("76").digitos(14).texto(14).digitos(2).texto(2, true).texto(2, true).digitos(10).digitos(4)
            .fixo("1").data().texto(2).valor(13).valor(13).valor(12).valor(12).valor(12).digitos(2).texto(1)
            .layout("76"),
        Campos().fixo("77").digitos(14).digitos(2).texto(2, true).texto(2, true).digitos(10).digitos(4)
            .fixo("1").digitos(3).texto(11, true).valor(13, 3).valor(12).valor(12).valor(12).digitos(2).zeros(14)
            .zeros(10).layout("77"),
        Campos().fixo("85").digitos(11).data(true).fixo("1").digitos(12).data(true).texto(16, true).data(true)
            .fixo("99").digitos(4).zeros(8).data(true).digitos(6).data().digitos(2).texto(3).brancos(19)
            .layout("85"),
        Campos().fixo("86").digitos(12).data(true).digitos(14).texto(14).texto(2).digitos(6).data(true)
            .digitos(2).texto(3).texto(14, true).valor(11, 3).valor(12, 3).valor(12).fixo("1").brancos(5)
            .layout("86"),
        Campos().fixo("88").fixo("01").data(false, "YYYYMM").fixo("E").cortado(49).digitos(4).texto(2, true)
            .cortado(6).valor(11, 3).valor(13).valor(13).valor(13).valor(4).layout("88 01"),
        Campos().fixo("88").fixo("02").data(false, "YYYYMM").fixo("S").cortado(50).digitos(4).cortado(6)
            .valor(11, 3).fixo("S").valor(13).valor(13).valor(13).valor(4).layout("88 02"),
        Campos().fixo("88").fixo("ST").digitos(6).data().digitos(7).texto(9).texto(5).cortado(25).digitos(8)
            .valor(9).texto(2).valor(10, 3).zeros(7).zeros(9).valor(9).valor(8).layout("88 ST"),
        semMovimento("SME", "Sem movimento de entradas"),
        semMovimento("SMS", "Sem movimento de saidas"),
        Campos().fixo("88").fixo("EC").cortado(39).digitos(11).cortado(10).digitos(11).cortado(50).fixo("1")
            .layout("88 EC"),
        Campos().fixo("88").fixo("SF").cortado(35).digitos(14).digitos(11).digitos(11).cortado(50).fixo("1")
            .layout("88 SF"),
        Campos().fixo("88").fixo("C").texto(14).digitos(2).texto(3).digitos(6).digitos(4).digitos(3).texto(14, true)
            .valor(11, 3).valor(12).valor(12).zeros(12).zeros(12).zeros(12).brancos(6).layout("88 C"),
        Campos().fixo("88").fixo("D").texto(14).texto(14, true).texto(2, true).digitos(2).texto(3).digitos(6)
            .fixo("P").data().data().texto(14).texto(2, true).texto(14, true).texto(14).texto(2).texto(14, true)
            .brancos(5).layout("88 D"),
        Campos().fixo("88").fixo("E").texto(14).texto(14, true).texto(14, true).texto(14, true).brancos(67)
            .layout("88 E"),
        Campos().fixo("88").fixo("T").texto(14).data().texto(2, true).digitos(2).texto(3).digitos(6).fixo("P")
            .digitos(1).texto(14).texto(2, true).texto(14, true).texto(1).texto(7, true).texto(2, true).brancos(7)
            .brancos(2).brancos(7).brancos(2).brancos(28).layout("88 T"),
        Campos().fixo("88").fixo("M").texto(14).fixo(semGrf).brancos(75).layout("88 M"),
        std::move(r90a).layout("90"),
        std::move(r90b).layout("90"),
    };
}

} // namespace

std::vector<const textfile::RecordLayout*> Registros::todos() const
{
    return {&r10,   &r11,    &r50,    &r51,   &r53,   &r54,  &r61,  &r70,  &r71,  &r74,
            &r75,   &r76,    &r77,    &r85,   &r86,   &r8801, &r8802, &r88st, &r88sme, &r88sms,
            &r88ec, &r88sf,  &r88c,   &r88d,  &r88e,  &r88t,  &r88m,  &r90a,  &r90b};
}

const Registros& registros()
{
    static const Registros r = monta();
    return r;
}

} // namespace declaracoes::sintegra
