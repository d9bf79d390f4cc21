// Printing that stops once what a caller keeps of a stream's text is complete.
#pragma once

#include <treekit/pp.h>

// While set, the printing rules print nothing more into out once done(out) is true (the text
// put so far must then be all that counts); null ends it.
using C_PrintDoneF = bool (*)(PP_StreamP out);
void C_PrintStopWhen(PP_StreamP out, C_PrintDoneF done);
