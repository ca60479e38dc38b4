# cmake -DOUTPUT=page.js -DSCRIPTS=a.js;b.js -P join_scripts.cmake: the
# scripts one after the other in one function's scope, so that the names
# they share are not the window's.
set(joined "(function () {\n\"use strict\";\n")
foreach(script ${SCRIPTS})
  file(READ ${script} text)
  string(APPEND joined "\n${text}")
endforeach()
string(APPEND joined "})();\n")
file(WRITE ${OUTPUT} "${joined}")
