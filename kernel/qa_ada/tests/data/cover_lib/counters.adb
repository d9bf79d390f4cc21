pragma Detect_Blocking;
with Limits;
package body Counters is
   procedure Clip (X : in out Integer);

   procedure Bump (X : in out Integer; By : Integer) is
   begin
      X := X + By;
      Clip (X);
   end Bump;

   function Twice (X : Integer) return Integer is
   begin
      return 2 * X;
   end Twice;

   procedure Clip (X : in out Integer) is
   begin
      if X > Limits.Max then
         X := Limits.Max;
      else
         X := Limits.Min (X, Limits.Max);
      end if;
   end Clip;
end Counters;
