package Spec_Only is
   X : Integer;
   procedure P;
end Spec_Only;
