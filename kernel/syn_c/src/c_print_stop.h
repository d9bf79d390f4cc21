// Printing that stops once what a caller keeps of a stream's text is complete.
#pragma once

#include <treekit/pp.h>

using C_PrintDoneF = bool (*)(PP_StreamP out);

// A stream whose record begins with this one and whose operations are C_StoppingStreamType:
// while done is set, the printing rules print nothing more into it once done(stream) is true
// (the text put so far must then be all that counts). The stop goes with its stream, so that
// threads printing into streams of their own stop each on its own.
struct C_StoppingStreamS {
  PP_StreamS common;
  C_PrintDoneF done;
};

extern const PP_StreamTypeS C_StoppingStreamType;
