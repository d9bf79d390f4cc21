with Audit_Instrum;
package Guards is
   task type Worker is
      entry Start;
      entry Stop;
   end Worker;
   procedure Run;
end Guards;
