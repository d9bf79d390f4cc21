package Cfg is
   function Init return Integer;
end Cfg;
