// Aliases of mvprobe: macros that stand for a statement or a part of one, so that code written
// with them is instrumented as if the construct were written out. Read before the first file.
//
// One macro a line, NAME|kind or NAME(param, ...)|kind; a line starting with // is a comment.
// A parameter named $$ marks the argument that carries the construct's text: the condition of
// for, while and if, the selector of switch, the value of case, the name of function, the
// exception of catch. The kinds:
//   {  }  ;                     a block opened, a block closed, a statement end
//   for  while  if              a loop or if head, e.g.        LOOP_WHILE($$)|while
//   switch  switch{             a switch head, e.g.            SELECT($$)|switch
//   case  case:                 a case label, e.g.             WHEN($$)|case
//   default  default:           the default label, e.g.        OTHERWISE|default
//   function  function{         a function head, e.g.          METHOD($$)|function{
//   catch  catch{               a handler head, e.g.           ON_ERROR($$)|catch
// A kind ending in { or : stands for a macro whose expansion holds the brace or the colon; the
// kind without it for a macro that the source follows with it.

// C linkage blocks of the C library's headers, also used in C and C++ sources.
__BEGIN_DECLS|{
__END_DECLS|}
