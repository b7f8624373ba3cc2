# The configurator's modules: one library of the code common to both language builds, and one
# object set per language adding its text table. A program links exactly one of
# configurator_it / configurator_en; each brings configurator_common (and through it the
# serial driver `seriale` and the virtual PC `pc`) with it.
#
# Customer-code settings (top-level cache variables, passed to the code as definitions):
#   ZEDRA_CLIENTE             the customer code this tool is configured for; the handshake
#                             accepts a unit that identifies with it
#   ZEDRA_CLIENTE_UNIVERSALE  the universal code, accepted from any unit as well
#   ZEDRA_GRUPPO_GRAFICO_A/B  the graphic customer group: for its members the time-out screen
#                             is drawn in graphics, for any other code on the text screen

add_library(configurator_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/COMUNI/COMUNI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COMUNI/FILE.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COMUNI/SCAMBI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SHARE.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZEDRA.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VIEWPAR.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CONFINST/CONFINST.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CONFINST/VOCI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CONFINST/VALORE.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CONFINST/ONDA.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DIAGNOSI.cpp
)
target_include_directories(configurator_common PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(configurator_common PUBLIC
  ZEDRA_CLIENTE=${ZEDRA_CLIENTE}
  ZEDRA_CLIENTE_UNIVERSALE=${ZEDRA_CLIENTE_UNIVERSALE}
  ZEDRA_GRUPPO_GRAFICO_A=${ZEDRA_GRUPPO_GRAFICO_A}
  ZEDRA_GRUPPO_GRAFICO_B=${ZEDRA_GRUPPO_GRAFICO_B}
)
target_link_libraries(configurator_common PUBLIC seriale pc)

foreach(lingua it en)
  string(TOUPPER ${lingua} LINGUA)
  add_library(configurator_${lingua} OBJECT ${CMAKE_CURRENT_LIST_DIR}/TESTI_${LINGUA}.cpp)
  target_link_libraries(configurator_${lingua} PUBLIC configurator_common)
endforeach()
