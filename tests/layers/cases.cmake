# The planted includes: each case is a name, the translation unit compiled, the report line the
# check must give (empty: the unit compiles and passes), the compile flags added, then pairs of
# a file of the tree and the text planted at its end (a new file when it does not exist). Every
# case compiles that one unit, as the build compiles it, in a copy of the tree.
zedra_planted(configurator_includes_the_machine configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> pc/machine.h]] ""
  configurator/SHARE.cpp [[#include "pc/machine.h"]])
zedra_planted(configurator_includes_the_machine_by_a_macro configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> pc/machine.h]] ""
  configurator/SHARE.cpp [[
#define ZEDRA_MACCHINA "pc/machine.h"
#include ZEDRA_MACCHINA]])
zedra_planted(configurator_includes_the_machine_past_a_comment configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> pc/machine.h]] ""
  configurator/SHARE.cpp [[#/**/include /*x*/ "pc/machine.h"]])
zedra_planted(configurator_includes_the_machine_across_lines configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> pc/machine.h]] ""
  configurator/SHARE.cpp [[
#inc\
lude "pc/machine.h"]])
zedra_planted(configurator_includes_the_machine_through_an_inc_file configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> configurator/LIBRARY/MACCHINA.inc -> pc/machine.h]] ""
  configurator/LIBRARY/MACCHINA.inc [[#include "pc/machine.h"]]
  configurator/SHARE.cpp [[#include "LIBRARY/MACCHINA.inc"]])
zedra_planted(configurator_includes_the_machine_through_an_hpp_header configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> configurator/LIBRARY/MACCHINA.hpp -> pc/machine.h]] ""
  configurator/LIBRARY/MACCHINA.hpp [[#include "pc/machine.h"]]
  configurator/SHARE.cpp [[#include "LIBRARY/MACCHINA.hpp"]])
zedra_planted(configurator_includes_the_machine_by_an_include_path_of_its_own configurator/SHARE.cpp
  [[configurator/SHARE.cpp reads "pc/machine.h": configurator/SHARE.cpp -> pc/machine.h]] "-iquote;<tree>/pc"
  configurator/SHARE.cpp [[#include "machine.h"]])
zedra_planted(configurator_header_includes_a_device configurator/SERIALE.cpp
  [[configurator/SERIALE.cpp reads "pc/uart8250.h": configurator/SERIALE.cpp -> configurator/LIBRARY/HSERIALE.h -> pc/uart8250.h]] ""
  configurator/LIBRARY/HSERIALE.h [[#include "pc/uart8250.h"]])
zedra_planted(unit_includes_the_tool_by_an_include_path_of_its_own unit/framer.cpp
  [[unit/framer.cpp reads "configurator/LIBRARY/ZEDRA.h": unit/framer.cpp -> configurator/LIBRARY/ZEDRA.h]] "-iquote;<tree>/configurator"
  unit/framer.cpp [[#include "LIBRARY/ZEDRA.h"]])
zedra_planted(unit_includes_the_tool_by_its_folder unit/engine.cpp
  [[unit/engine.cpp reads "configurator/COMUNI/HEADERS/PROTOCOLLO.h": unit/engine.cpp -> unit/engine.h -> configurator/COMUNI/HEADERS/PROTOCOLLO.h]] ""
  unit/engine.h [[#include "configurator/COMUNI/HEADERS/PROTOCOLLO.h"]])
zedra_planted(unit_includes_the_machine unit/unit.cpp
  [[unit/unit.cpp reads "pc/machine.h": unit/unit.cpp -> pc/machine.h]] ""
  unit/unit.cpp [[#include "pc/machine.h"]])
zedra_planted(trace_includes_the_line trace/decoder.cpp
  [[trace/decoder.cpp reads "pc/line.h": trace/decoder.cpp -> pc/line.h]] ""
  trace/decoder.cpp [[#include "pc/line.h"]])
zedra_planted(pc_includes_the_unit pc/machine.cpp
  [[pc/machine.cpp reads "unit/unit.h": pc/machine.cpp -> unit/unit.h]] ""
  pc/machine.cpp [[#include "unit/unit.h"]])
zedra_planted(setup_includes_the_machine SETUP/SETUP.cpp
  [[SETUP/SETUP.cpp reads "pc/machine.h": SETUP/SETUP.cpp -> pc/machine.h]] ""
  SETUP/SETUP.cpp [[#include "pc/machine.h"]])
# What is not read is no finding: an include commented out, or one the preprocessor skips.
zedra_planted(an_include_commented_out_or_skipped configurator/SHARE.cpp "" ""
  configurator/SHARE.cpp [[
// #include "pc/machine.h"
#if 0
#include "pc/uart8250.h"
#endif]])
