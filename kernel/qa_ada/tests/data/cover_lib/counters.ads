pragma Detect_Blocking;
package Counters is
   pragma Preelaborate;
   procedure Bump (X : in out Integer; By : Integer);
   function Twice (X : Integer) return Integer;
end Counters;
