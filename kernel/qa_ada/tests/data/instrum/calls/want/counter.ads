with Audit_Instrum;
package Counter is
   function Next return Integer;
   procedure Bump (X : Integer);
   procedure Bump (X : Float);
   procedure Show;
end Counter;
