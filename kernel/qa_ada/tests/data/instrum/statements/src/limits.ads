with Cfg;
package Limits is
   Low : constant Integer := 1;
   High : Integer := Cfg.Init;
end Limits;
