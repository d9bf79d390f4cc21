// Trace-writing run time of the reference hooks for Java: the same records as kvt_trace.c,
// appended to the file named by KVTTMP ("V" 20 first, a "1" record per function entry, an "X"
// record per other probe, "#" at exit).
package kvt;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;

public final class KvtTrace {
  private static PrintWriter out;
  private static boolean tried;

  private KvtTrace() {}

  private static PrintWriter open() {
    if (!tried) {
      tried = true;
      String name = System.getenv("KVTTMP");
      if (name != null && !name.isEmpty()) {
        try {
          // The coverage checker's channel: a descriptor number for PIPE_STD, else a path.
          if ("PIPE_STD".equals(System.getenv("KVTTYP"))) name = "/dev/fd/" + name.trim();
          out = new PrintWriter(new OutputStreamWriter(new FileOutputStream(name, true),
                                                       StandardCharsets.ISO_8859_1));
          out.print("V\n20\n");
          out.flush();
          Runtime.getRuntime().addShutdownHook(new Thread(KvtTrace::end));
        } catch (IOException e) {
          out = null;
        }
      }
    }
    return out;
  }

  private static synchronized void end() {
    if (out == null) return;
    out.print("#\n");
    out.close();
    out = null;
  }

  public static synchronized void entry(String component, String date) {
    PrintWriter w = open();
    if (w == null) return;
    w.print("1\n" + component + "\n" + date + "\n");
    w.flush();
  }

  public static synchronized void ddp(String component, int ddp) {
    PrintWriter w = open();
    if (w == null) return;
    w.print("X\n" + component + "\n" + ddp + "\n");
    w.flush();
  }

  public static boolean cond(String component, int ifTrue, int ifFalse, boolean value) {
    ddp(component, value ? ifTrue : ifFalse);
    return value;
  }
}
