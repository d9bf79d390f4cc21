package body Tasks is
   task body Server is
   begin
      loop
         select
            when Ready =>
               accept Start (X : Integer) do
                  Value := X;
               end Start;
               Count := Count + 1;
         or
            delay 1.0;
            Idle;
         or
            terminate;
         end select;
      end loop;
   end Server;

   procedure Client is
   begin
      select
         Server.Start (1);
         Done;
      else
         Busy;
      end select;
      select
         Server.Start (2);
      or
         delay 0.5;
         Late;
      end select;
   end Client;
end Tasks;
