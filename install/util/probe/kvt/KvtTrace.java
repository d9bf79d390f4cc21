// Trace-writing run time of the reference hooks for Java: the same records as kvt_trace.c,
// appended to the file named by KVTTMP ("V" 20 first, a "1" record per function entry, an "X"
// record per other probe, "#" at exit).
//
// As in kvt_trace.c, records are gathered in one buffer and written when it fills and at exit
// (one write per 64 KB instead of one per probe), and a component name or a date is written
// once, as an "A" record that enters it in the reader's entry table, its number standing for it
// in every later record. A program that ends without running its shutdown hooks (Runtime.halt,
// a kill) loses what the buffer holds.
package kvt;

import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;

public final class KvtTrace {
  private static final int BUFFER_SIZE = 1 << 16;
  // The readers keep entry numbers up to a million; past it a text is written out.
  private static final int MAX_ENTRY = 1000000;

  private static FileOutputStream out;
  private static boolean tried;
  private static final byte[] buffer = new byte[BUFFER_SIZE];
  private static int used;
  // A text's field: its entry number and a line feed.
  private static final HashMap<String, byte[]> entries = new HashMap<>();
  // The text met last: a function's probes name the same component one after another.
  private static String lastText;
  private static byte[] lastField;

  private KvtTrace() {}

  private static boolean open() {
    if (!tried) {
      tried = true;
      String name = System.getenv("KVTTMP");
      if (name != null && !name.isEmpty()) {
        try {
          // The coverage checker's channel: a descriptor number for PIPE_STD, else a path.
          if ("PIPE_STD".equals(System.getenv("KVTTYP"))) name = "/dev/fd/" + name.trim();
          out = new FileOutputStream(name, true);
          put("V\n20\n");
          Runtime.getRuntime().addShutdownHook(new Thread(KvtTrace::end));
        } catch (IOException | SecurityException e) {
          out = null;
        }
      }
    }
    return out != null;
  }

  private static void flush() {
    if (out != null && used > 0) {
      try {
        out.write(buffer, 0, used);
      } catch (IOException e) {
        // The channel is gone: the rest of the trace has nowhere to go.
        close();
      }
    }
    used = 0;
  }

  private static void close() {
    try {
      out.close();
    } catch (IOException e) {
      // Nothing more can reach the channel either way.
    }
    out = null;
  }

  private static synchronized void end() {
    if (out == null) return;
    put("#\n");
    flush();
    if (out != null) close();
  }

  private static void put(byte[] bytes) {
    int from = 0;
    while (from < bytes.length) {
      int n = Math.min(bytes.length - from, BUFFER_SIZE - used);
      System.arraycopy(bytes, from, buffer, used, n);
      used += n;
      from += n;
      if (used == BUFFER_SIZE) flush();
    }
  }

  private static void put(String text) {
    put(text.getBytes(StandardCharsets.ISO_8859_1));
  }

  // Room for 24 bytes at the buffer's end.
  private static void room() {
    if (BUFFER_SIZE - used < 24) flush();
  }

  private static void tag(char tag) {
    room();
    buffer[used++] = (byte) tag;
    buffer[used++] = '\n';
  }

  private static void number(int value) {
    room();
    if (value < 0) buffer[used++] = '-';
    long v = Math.abs((long) value);
    int end = used + 1;
    for (long rest = v / 10; rest > 0; rest /= 10) ++end;
    for (int i = end - 1; i >= used; --i, v /= 10) buffer[i] = (byte) ('0' + v % 10);
    used = end;
    buffer[used++] = '\n';
  }

  // The text's field, entered with an "A" record first when it is new; null for an empty text
  // and one past the entry limit, which are written out as they are. Called before a record's
  // tag line, which the "A" record must not split.
  private static byte[] entry(String text) {
    if (text == lastText) return lastField;
    byte[] field = entries.get(text);
    if (field == null && !text.isEmpty() && entries.size() < MAX_ENTRY) {
      String number = Integer.toString(entries.size() + 1);
      field = (number + "\n").getBytes(StandardCharsets.ISO_8859_1);
      entries.put(text, field);
      put("A\n" + number + "\n" + text + "\n");
    }
    lastText = text;
    lastField = field;
    return field;
  }

  private static void field(String text, byte[] entry) {
    if (entry != null) {
      put(entry);
    } else {
      put(text + "\n");
    }
  }

  public static synchronized void entry(String component, String date) {
    if (!open()) return;
    byte[] c = entry(component), d = entry(date);
    tag('1');
    field(component, c);
    field(date, d);
  }

  public static synchronized void ddp(String component, int ddp) {
    if (!open()) return;
    byte[] c = entry(component);
    tag('X');
    field(component, c);
    number(ddp);
  }

  public static boolean cond(String component, int ifTrue, int ifFalse, boolean value) {
    ddp(component, value ? ifTrue : ifFalse);
    return value;
  }
}
