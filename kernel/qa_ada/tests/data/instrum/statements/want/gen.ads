with Audit_Instrum;
generic
package Gen is
   procedure Nop;
end Gen;
