// Layout 017 of the EFD ICMS/IPI file, for the periods of 2023: the registers and field counts of
// 018, with three rules of its own. An entry note that lists documents of its own (a supply
// purchase's notes) gets a C110 line, "NOTA SUPRIMENTOS REFERENCIADA" when it has no observation,
// declared in 0450, and those documents in C113 ("REFERENCIADA SAIDA", "REFERENCIADA ENTRADA");
// and an entry note whose line of CST 090 under a special-regime category carries an exempted
// ICMS has its summed accounting value as VL_DOC, in its one C100 line. Everything else is 018's,
// the sound form of what this layout's older rules did (efd/layouts/017/README.md lists each).

#include "efd/layouts/Layouts.h"

#include "efd/engine/LayoutParts.h"

namespace efd {

void declare017(LayoutBuilder& b)
{
    Options& o = b.options();
    o.codVer = [](const base::DateTime&) { return std::string("017"); };
    o.codVerRule = "017 always";
    o.form.caption = "Escrituração Fiscal Digital - V. 3.1.2";
    o.form.objectName = "F_ExportacaoEFD312";
    // Key 92 stays cleared at the start of the run: the same rows as clearing it with block K's
    // preparation, as this layout's older frame did.

    // C110 for every valid note; its query keeps the notes with an observation or with documents
    // of their own. The documents stay once per note, under its one C110 line (018's C113 to C116).
    const Cond valid = eq(row("C100", "COM_FILHOS"), db::Value(1));
    b.node("C110").when(valid);

    // The participants of the documents a note refers to, its listed ones among them, before 0150:
    // the pre-pass reads C113 under the same C110 rule the walk writes it by.
    b.remove("prep.C113");
    b.insertChild("prep.C100",
                  node("prep.C110", "Q_RegistroC110", 0)
                      .prepass()
                      .rows(Rows::First)
                      .when(eq(row("prep.C100", "COM_FILHOS"), db::Value(1)))
                      .bind("ID_NOTA_FISCAL", row("prep.C100", "ID_NOTA_FISCAL"), db::Kind::Int64)
                      .children({
                          node("prep.C113", "Q_RegistroC113", 0)
                              .prepass()
                              .bind("ID_NOTA_FISCAL", row("prep.C100", "ID_NOTA_FISCAL"), db::Kind::Int64)
                              .keys({KeyEffect{13, row("prep.C113", "CODIGO_PARTICIPANTE"),
                                               gt(row("prep.C113", "CODIGO_PARTICIPANTE"), db::Value(0)),
                                               KeyEffect::As::Number}}),
                      }));

    // C197 keeps 018's two nodes: the note's own adjustments under its first C195 line and each
    // observation tied to an assessment with its own, where one batch under the first C195 lost
    // the others. D197 likewise, once under the D195 it belongs to.
    // E112 and E113 stay under their own E111 line, E113 with the document's participant and item.
}

} // namespace efd
