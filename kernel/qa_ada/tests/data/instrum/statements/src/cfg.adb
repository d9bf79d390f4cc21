package body Cfg is
   function Init return Integer is
   begin
      return 3;
   end Init;
end Cfg;
