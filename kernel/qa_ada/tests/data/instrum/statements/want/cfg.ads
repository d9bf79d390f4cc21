with Audit_Instrum;
package Cfg is
   function Init return Integer;
end Cfg;
