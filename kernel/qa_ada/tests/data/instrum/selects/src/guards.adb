package body Guards is

   function Ready return Boolean is
   begin
      return True;
   end Ready;

   procedure Tick is
   begin
      null;
   end Tick;

   task body Worker is
      Count : Integer := 0;
   begin
      accept Start do
         Count := 1;
      end Start;
      loop
         select
            when Count > 0 =>
               accept Stop;
               exit;
         or
            delay 1.0;
            Tick;
         end select;
         select
            accept Start;
         else
            Count := Count + 1;
         end select;
      end loop;
   end Worker;

   procedure Run is
      W : Worker;
   begin
      <<Again>>
      Tick;
      while Ready loop
         select
            W.Stop;
         else
            Tick;
         end select;
         select
            W.Start;
            Tick;
         or
            delay 0.5;
         end select;
         exit;
      end loop;
      declare
         Late : Boolean := Ready;
      begin
         if Late then
            goto Again;
         end if;
      end;
   end Run;

end Guards;
