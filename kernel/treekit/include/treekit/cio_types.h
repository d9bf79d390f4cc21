// Character-input types seen by the scanner engine.
#pragma once

typedef struct CIO_PositionS {
  int line;    // from 1
  int column;  // from 0
  int offset;  // characters consumed since the start of the input
} CIO_PositionS;

typedef struct CIO_InputS *CIO_InputP;
