package Branches is
   procedure Decide (C : Boolean; N : in out Integer);
   procedure Walk (C : Boolean; N : in out Integer);
   procedure Halt (X : Integer);
end Branches;
