procedure Server is
   task T is
      entry E (X : Integer);
   end T;
   task body T is
   begin
      loop
         select
            accept E (X : Integer) do
               null;
            end E;
         or
            terminate;
         end select;
      end loop;
   end T;
begin
   T.E (1);
end Server;
