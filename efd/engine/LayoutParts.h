#pragma once
// The pieces every layout declaration is made of: the steps of a run by kind, the blocks with
// their openings, and the binds of the run's values that nearly every query of the module takes.
//
//   b.step(clearKeysStep("LimpaChaves"));
//   b.step(checkStep("Config0100", node("cfg.0100", "Q_Registro0100", 14).prepass().bind(assessment()),
//                    "Não existe Configuração ..."));
//   b.step(blockStep(blockOf('B', openingOf('B'), {})));

#include "efd/engine/Layout.h"

#include <string>
#include <vector>

namespace efd {

// ---- steps, one factory per kind
Step clearKeysStep(std::string name, std::vector<int> keys = {}); // keys empty: the layout's keysCleared
Step checkStep(std::string name, Node node, std::string message, Step::Refuse refuse = Step::Refuse::WhenEmpty);
Step prepassStep(std::string name, std::vector<Node> nodes = {});
Step hookStep(std::string name, std::string hook);
Step commitStep(std::string name);
Step reportStep(std::string name, std::string hook = {});
Step noticeStep(std::string name, std::string message);
// The step "Bloco" + the block's letter.
Step blockStep(Block block);

// ---- blocks
// A block of that letter with its opening (an empty node for block 0) and body.
Block blockOf(char letter, Node opening, std::vector<Node> body);
// X001 from "Q_RegistroX001", its IND_MOV from the block's data rule (run.BlockHasData).
Node openingOf(char letter);
// A block whose data registers are still to come: its opening reads IND_MOV "1".
Block emptyBlock(char letter);

// ---- binds of the run's values under the parameter names of the module's queries
Bind assessment(const char* param = "id_apuracao_icms");
Bind periodStart(); // :data_inicial
Bind periodEnd();   // :data_final
Bind company();     // :codigo_empresa

} // namespace efd
