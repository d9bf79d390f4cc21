package body Workers is
   task Worker is
      entry Start (N : Integer);
      entry Result (R : out Integer);
   end Worker;

   task body Worker is
      Got : Integer := 0;
   begin
      accept Start (N : Integer) do
         Got := N;
      end Start;
      if Got > 0 then
         Got := Got * 10;
      end if;
      accept Result (R : out Integer) do
         R := Got;
      end Result;
   end Worker;

   function Run (N : Integer) return Integer is
      R : Integer;
   begin
      Worker.Start (N);
      Worker.Result (R);
      return R;
   end Run;
end Workers;
