#pragma once
// The report after the file: the rows of Q_Inscricao for the company and the period, offered as
// the report RB_Inscricao (the question, and on Yes its preview), or written as text where the run
// asks the user nothing.

namespace efd {

class Hooks;

void addInconsistencias(Hooks& hooks);

} // namespace efd
