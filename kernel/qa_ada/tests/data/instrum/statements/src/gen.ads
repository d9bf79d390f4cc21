generic
package Gen is
   procedure Nop;
end Gen;
